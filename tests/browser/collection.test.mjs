// The interactive collection page in a real browser: the report of the
// fixtures and samples is written by velloran-report, opened from file://
// in headless Chromium and used as a person would: clicking headers,
// typing into the search box, choosing a grouping, reading the statistics.
//
// Needs VELLORAN_REPORT (the built velloran-report) and VELLORAN_SOURCE_DIR.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { Browser } from "./chromium.mjs";

const report = process.env.VELLORAN_REPORT;
const source = process.env.VELLORAN_SOURCE_DIR;
assert.ok(report && source, "VELLORAN_REPORT and VELLORAN_SOURCE_DIR must be set");

// Several albums, every format, tags in several scripts, a file without tags,
// formats whose name is not their extension (.wv, .aif).
const inputs = ["samples", "tests/fixtures/mpeg", "tests/fixtures/apeflac", "tests/fixtures/foundation",
                "tests/fixtures/wma", "tests/fixtures/ogg/tagged_stereo.ogg", "tests/fixtures/ogg/utf8_title.ogg",
                "tests/fixtures/lossless/lossless.wv", "tests/fixtures/lossless/pcm24.aif"]
  .map((p) => path.join(source, p));

const work = fs.mkdtempSync(path.join(os.tmpdir(), "velloran-collection-"));
const pagePath = path.join(work, "collection.htm");
let browser;
let page;

function seconds(text) {
  return text.split(":").reduce((total, part) => total * 60 + Number(part), 0);
}
function formatDuration(s) {
  let m = Math.floor(s / 60), h = 0;
  if (m > 60) { h = Math.floor(m / 60); m %= 60; }
  const two = (n) => String(n).padStart(2, "0");
  return (h ? two(h) + ":" : "") + two(m) + ":" + two(s % 60);
}

// The rows the page shows, top to bottom, as {album, time, text}.
async function shownRows() {
  return page.evaluate(`Array.from(document.querySelectorAll("#list tbody tr:not(.grp)"))
    .filter((tr) => !tr.hidden)
    .map((tr) => ({ number: Number(tr.cells[0].textContent), album: tr.cells[3].textContent, time: tr.cells[7].textContent,
                    text: Array.from(tr.cells, (td) => td.textContent).join(" ") }))`);
}
async function clickHeader(label) {
  await page.evaluate(`Array.from(document.querySelectorAll("#list thead button"))
    .find((b) => b.textContent === ${JSON.stringify(label)}).click()`);
}

before(async () => {
  execFileSync(report, ["--template", "collection.htm", "--charset", "utf-8", "--title", "Fixtures",
                        "-o", pagePath, ...inputs]);
  browser = await Browser.launch();
  page = await browser.newPage();
  await page.goto("file://" + pagePath);
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test("the statistics panel's totals are the engine's totals and those of the files", async () => {
  // What the --json pass reads from the same files.
  const lines = execFileSync(report, ["--json", ...inputs], { encoding: "utf8" }).trim().split("\n")
    .map((line) => JSON.parse(line)).filter((file) => file.Stream.Valid);
  const secs = lines.reduce((sum, file) => sum + file.Stream.Duration, 0);
  const kb = lines.reduce((sum, file) => sum + file.Stream.FileSizeKB, 0);
  assert.ok(lines.length > 20, `only ${lines.length} readable files`);

  const shown = await page.evaluate(`({
    files: document.getElementById("stat-files").textContent,
    time: document.getElementById("stat-time").textContent,
    size: document.getElementById("stat-size").textContent,
    engineFiles: document.getElementById("sum-files").textContent,
    engineTime: document.getElementById("sum-time").textContent,
    engineSize: document.getElementById("sum-size").textContent,
    formats: Array.from(document.querySelectorAll("#panel section:nth-child(2) dd"), (dd) => Number(dd.textContent)),
  })`);
  assert.equal(shown.files, String(lines.length));
  assert.equal(shown.engineFiles, `${lines.length} files`);
  assert.equal(shown.time, shown.engineTime);
  assert.equal(shown.time, formatDuration(secs));
  assert.equal(shown.size, shown.engineSize);
  assert.equal(shown.size.replace(/ /g, ""), String(kb));
  assert.equal(shown.formats.reduce((a, b) => a + b, 0), lines.length);
});

// Rows of equal time keep the order they had (the report's order here), in
// both directions.
function assertTiesInReportOrder(rows) {
  for (let i = 1; i < rows.length; i++) {
    if (rows[i].time === rows[i - 1].time) assert.ok(rows[i].number > rows[i - 1].number, `${rows[i].time} ties out of order`);
  }
}

test("sorting by Time puts the longest last, and a second click reverses", async () => {
  const before = await shownRows();
  await clickHeader("Time");
  const ascendingRows = await shownRows();
  assertTiesInReportOrder(ascendingRows);
  const ascending = ascendingRows.map((row) => seconds(row.time));
  const longest = Math.max(...before.map((row) => seconds(row.time)));
  assert.equal(ascending.length, before.length);
  assert.equal(ascending.at(-1), longest);
  assert.deepEqual(ascending, [...ascending].sort((a, b) => a - b));
  assert.equal(await page.evaluate(`document.querySelector("th[aria-sort]").textContent`), "Time");

  await clickHeader("Time");
  const descendingRows = await shownRows();
  assertTiesInReportOrder(descendingRows);
  const descending = descendingRows.map((row) => seconds(row.time));
  assert.equal(descending[0], longest);
  assert.deepEqual(descending, [...descending].sort((a, b) => b - a));
  assert.equal(await page.evaluate(`document.querySelector("th[aria-sort]").getAttribute("aria-sort")`), "descending");

  // Sizes of one, two and three digits sort as numbers, not as texts.
  await clickHeader("KB");
  const sizes = await page.evaluate(`Array.from(document.querySelectorAll("#list tbody tr"), (tr) => Number(tr.cells[10].textContent))`);
  assert.ok(sizes.some((kb) => kb < 10) && sizes.some((kb) => kb >= 100), sizes.join(" "));
  assert.deepEqual(sizes, [...sizes].sort((a, b) => a - b));
});

test("typing in the search box hides the rows without the text", async () => {
  const all = await shownRows();
  await page.evaluate(`document.getElementById("search").focus()`);
  await page.type("Tidewat");
  const shown = await shownRows();
  const wanted = all.filter((row) => row.text.toLowerCase().includes("tidewat"));
  assert.ok(wanted.length > 0 && wanted.length < all.length);
  assert.equal(shown.length, wanted.length);
  for (const row of shown) assert.match(row.text, /tidewat/i);
  assert.equal(await page.evaluate(`document.getElementById("stat-files").textContent`), String(wanted.length));

  // Emptying the box shows every row again.
  await page.evaluate(`const s = document.getElementById("search"); s.value = "";
                       s.dispatchEvent(new Event("input"))`);
  assert.equal((await shownRows()).length, all.length);
});

test("grouping by album shows one group per album with its count", async () => {
  const all = await shownRows();
  const expected = new Map();
  for (const row of all) expected.set(row.album, (expected.get(row.album) ?? 0) + 1);

  await page.evaluate(`const g = document.getElementById("group"); g.value = "album";
                       g.dispatchEvent(new Event("change"))`);
  const groups = await page.evaluate(`(() => {
    const groups = [];
    for (const tr of document.querySelectorAll("#list tbody tr")) {
      if (tr.classList.contains("grp")) groups.push({ heading: tr.textContent, albums: [] });
      else groups.at(-1).albums.push(tr.cells[3].textContent);
    }
    return groups;
  })()`);
  assert.equal(groups.length, expected.size);
  for (const group of groups) {
    const album = group.albums[0];
    assert.ok(group.albums.every((a) => a === album), `mixed group ${group.heading}`);
    const count = expected.get(album);
    assert.ok(group.heading.startsWith(album === "" ? "No album" : album), group.heading);
    assert.match(group.heading, new RegExp(`${count} files?\\b`));
    assert.equal(group.albums.length, count);
  }
  const tidewater = groups.find((g) => g.albums[0] === "Tidewater Hours");
  assert.match(tidewater.heading, /7 files/);
});

// The records of a CSV text (RFC 4180 quoting), the byte-order mark dropped.
function parseCsv(text) {
  const records = [];
  let record = [], field = "", quoted = false;
  for (let i = text.startsWith("\uFEFF") ? 1 : 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c !== '"') field += c;
      else if (text[i + 1] === '"') { field += '"'; i++; }
      else quoted = false;
    } else if (c === '"') quoted = true;
    else if (c === ",") { record.push(field); field = ""; }
    else if (c === "\r" && text[i + 1] === "\n") { record.push(field); records.push(record); record = []; field = ""; i++; }
    else field += c;
  }
  return records;
}

test("formats are the list's file types, and files without a cover are counted", async () => {
  // The tracklist's texts of the same files, from the CSV export.
  const [header, ...files] = parseCsv(execFileSync(report, ["--csv", ...inputs], { encoding: "utf8" }));
  const type = header.indexOf("File Type"), image = header.indexOf("Image");
  const byType = new Map();
  for (const file of files) byType.set(file[type], (byType.get(file[type]) ?? 0) + 1);
  const uncovered = files.filter((file) => file[image] === "").length;
  assert.ok(byType.get("WavPack") === 1 && byType.get("AIFF") === 1, JSON.stringify([...byType]));
  assert.ok(uncovered > 0 && uncovered < files.length, String(uncovered));

  const panel = await page.evaluate(`({
    formats: Array.from(document.querySelectorAll("#panel section:nth-child(2) dt"), (dt) => [dt.textContent,
      Number(dt.nextElementSibling.textContent)]),
    uncovered: document.getElementById("stat-uncovered").textContent,
  })`);
  assert.deepEqual(new Map(panel.formats), byType);
  assert.equal(panel.uncovered, String(uncovered));

  await page.evaluate(`{ const g = document.getElementById("group"); g.value = "format";
                         g.dispatchEvent(new Event("change")); }`);
  const headings = await page.evaluate(`Array.from(document.querySelectorAll("#list tbody tr.grp th"),
    (th) => [th.firstChild.textContent, th.lastChild.textContent])`);
  assert.equal(headings.length, byType.size);
  for (const [name, figures] of headings) assert.match(figures, new RegExp(`^${byType.get(name)} files?\\b`), name);

  // The search finds a format name that is in no column.
  await page.evaluate(`{ const s = document.getElementById("search"); s.value = "wavpack";
                         s.dispatchEvent(new Event("input")); }`);
  assert.equal(await page.evaluate(`document.getElementById("stat-files").textContent`), "1");
  await page.evaluate(`{ const s = document.getElementById("search"); s.value = "";
                         s.dispatchEvent(new Event("input"));
                         const g = document.getElementById("group"); g.value = "";
                         g.dispatchEvent(new Event("change")); }`);
});

test("the page reported no error", () => {
  assert.deepEqual(page.errors, []);
});

test("with scripts disabled the full table is there and the controls are not", async () => {
  const still = await browser.newPage({ scripts: false });
  await still.goto("file://" + pagePath);
  const seen = await still.evaluate(`({
    rows: document.querySelectorAll("#list tbody tr").length,
    tools: getComputedStyle(document.getElementById("tools")).display,
    stats: getComputedStyle(document.getElementById("stats")).display,
    files: document.getElementById("sum-files").textContent,
  })`);
  assert.equal(seen.tools, "none");
  assert.equal(seen.stats, "none");
  assert.equal(`${seen.rows} files`, seen.files);
});
