// Every shipped template in headless Chromium, over a file whose name is one
// long unbroken word and a file without any tag: nothing reaches past the
// window's edge at desktop or phone width, empty values leave no stray
// separators, and a count of one reads "1 file", not "1 files".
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

const templatesDir = path.join(path.dirname(report), "Templates");
const templates = fs.readdirSync(templatesDir).filter((name) => name.endsWith(".htm")).sort();
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velloran-templates-"));
const longName = "Averyveryverylongunbrokenfilenamewithoutanyspaces".repeat(5) + ".mp3";
let browser;

// The album sheet refers to the first file's cover even when it has none
// (the template shows a blank cover then); any other error counts.
const errorsBesidesCover = (page) => page.errors.filter((e) => !/Failed to load resource.*\.jpg$/.test(e));

function render(template, files, name) {
  const out = path.join(work, name);
  execFileSync(report, ["--template", template, "--charset", "utf-8", "-o", out, ...files]);
  return out;
}

before(async () => {
  fs.copyFileSync(path.join(source, "samples/01 Morning at the Pier.mp3"), path.join(work, longName));
  fs.copyFileSync(path.join(source, "tests/fixtures/foundation/plain.mp3"), path.join(work, "plain.mp3"));
  browser = await Browser.launch();
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test("four templates are shipped", () => {
  assert.deepEqual(templates, ["album.htm", "catalogue.htm", "collection.htm", "fields.htm"]);
});

for (const template of templates) {
  test(`${template}: nothing off the page at 1280 and 400 pixels, no debris, natural counts`, async () => {
    const files = [path.join(work, longName), path.join(work, "plain.mp3"),
                   path.join(source, "tests/fixtures/foundation/v1only.mp3")];
    const many = render(template, files, `many-${template}`);
    const one = render(template, [path.join(work, "plain.mp3")], `one-${template}`);
    for (const width of [1280, 400]) {
      const page = await browser.newPage({ width, height: 900 });
      await page.goto("file://" + many);
      const seen = await page.evaluate(`({ scroll: document.documentElement.scrollWidth,
                                           text: document.body.innerText })`);
      assert.ok(seen.scroll <= width, `${width} px wide window, page ${seen.scroll} px wide`);
      assert.doesNotMatch(seen.text, /\u00b7\s*\u00b7/, "two separators with nothing between");
      assert.match(seen.text, /\b3 (files|tracks)\b/);
      assert.deepEqual(errorsBesidesCover(page), []);

      await page.goto("file://" + one);
      const single = await page.evaluate(`document.body.innerText`);
      assert.match(single, /\b1 (file|track)\b/);
      assert.doesNotMatch(single, /\b1 (files|tracks)\b/);
      assert.doesNotMatch(single, /\u00b7\s*\u00b7/);
      assert.deepEqual(errorsBesidesCover(page), []);
      await page.send("Page.close");
    }
  });
}
