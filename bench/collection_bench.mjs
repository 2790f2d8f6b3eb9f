// Times the collection page's sorting, searching and grouping in headless
// Chromium: every column header clicked twice, a word typed into the search
// box key by key and cleared again, every grouping chosen. Each step is
// timed inside the page from the user's action to the end of the next
// frame (layout and paint included), and the page's load as well. Beside
// that wall time, the CPU time the page's main thread spent on the step
// (the DevTools metric ThreadTime), which a busy machine inflates less.
//
//   node bench/collection_bench.mjs PAGE.htm [ROUNDS]
//
// Prints one line per kind of step: the median and the slowest of each time.

import { Browser } from "../tests/browser/chromium.mjs";

const [pagePath, roundsText = "3"] = process.argv.slice(2);
if (!pagePath) {
  console.error("usage: node bench/collection_bench.mjs PAGE.htm [ROUNDS]");
  process.exit(2);
}
const rounds = Number(roundsText);

// Runs action (a script statement) in the page and gives the milliseconds
// until the frame after it has been drawn.
const timed = (action) => `new Promise((resolve) => {
  const start = performance.now();
  ${action};
  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
})`;

const browser = await Browser.launch();
try {
  const page = await browser.newPage({ width: 1280, height: 800 });
  const started = Date.now();
  await page.goto("file://" + pagePath);
  const loadMs = Date.now() - started;
  const rows = await page.evaluate(`document.getElementById("shown").textContent`);
  const columns = await page.evaluate(`document.querySelectorAll("#list thead button").length`);

  await page.send("Performance.enable", { timeDomain: "threadTicks" });
  const threadTime = async () => (await page.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "ThreadTime").value * 1000;
  const times = { sort: [], filter: [], group: [] };
  const cpu = { sort: [], filter: [], group: [] };
  const step = async (kind, action) => {
    const before = await threadTime();
    times[kind].push(await page.evaluate(timed(action)));
    cpu[kind].push((await threadTime()) - before);
  };
  for (let round = 0; round < rounds; round++) {
    for (let c = 0; c < columns; c++) {
      for (let click = 0; click < 2; click++)
        await step("sort", `document.querySelectorAll("#list thead button")[${c}].click()`);
    }
    const word = "tide ho";
    for (let n = 1; n <= word.length + 1; n++) {
      const value = n <= word.length ? word.slice(0, n) : "";
      await step("filter", `const s = document.getElementById("search");
        s.value = ${JSON.stringify(value)}; s.dispatchEvent(new Event("input"))`);
    }
    for (const by of ["album", "artist", "genre", "year", "format", ""]) {
      await step("group", `const g = document.getElementById("group");
        g.value = ${JSON.stringify(by)}; g.dispatchEvent(new Event("change"))`);
    }
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  console.log(`rows: ${rows}, page opened (load event) in ${loadMs} ms`);
  for (const [kind, list] of Object.entries(times)) {
    console.log(`${kind.padEnd(6)} ${String(list.length).padStart(3)} steps: to next frame median ${median(list).toFixed(1)} ms,` +
                ` slowest ${Math.max(...list).toFixed(1)} ms; main thread CPU median ${median(cpu[kind]).toFixed(1)} ms,` +
                ` slowest ${Math.max(...cpu[kind]).toFixed(1)} ms`);
  }
  if (page.errors.length) console.log(`page errors: ${page.errors.join("; ")}`);
} finally {
  await browser.close();
}
