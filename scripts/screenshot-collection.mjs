// The pictures of scripts/screenshot-collection.sh: node screenshot-collection.mjs PAGE FOLDER
import path from "node:path";
import { Browser } from "../tests/browser/chromium.mjs";

const [page, folder] = process.argv.slice(2);
const shots = [
  { name: "collection-light.png", width: 1280, height: 800, colorScheme: "light" },
  { name: "collection-dark.png", width: 1280, height: 800, colorScheme: "dark", sortBy: "Time", clicks: 2 },
  { name: "collection-phone.png", width: 400, height: 1000, colorScheme: "light" },
];
const browser = await Browser.launch();
try {
  for (const shot of shots) {
    const tab = await browser.newPage(shot);
    await tab.send("Emulation.setScrollbarsHidden", { hidden: true });
    await tab.goto("file://" + page);
    for (let i = 0; i < (shot.clicks ?? 0); i++) {
      await tab.evaluate(`Array.from(document.querySelectorAll("#list thead button"))
        .find((b) => b.textContent === ${JSON.stringify(shot.sortBy)}).click()`);
    }
    await tab.screenshot(path.join(folder, shot.name));
    if (tab.errors.length) throw new Error(`${shot.name}: ${tab.errors.join("; ")}`);
    console.log(path.join(folder, shot.name));
  }
} finally {
  await browser.close();
}
