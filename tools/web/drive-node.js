// The browser build's driver under node (same module as in the page): a job on standard input,
// the result on standard output. tools/web/drive.py --node uses it.
"use strict";
const fs = require("fs");
const path = require("path");
const site = process.argv[2];
const { aisleDrive } = require(path.join(site, "aisle-driver.js"));
const AisleDash = require(path.join(site, "aisle-dash.js"));
(async () => {
  const job = JSON.parse(fs.readFileSync(0, "utf8"));
  const { aisleGunzip } = require(path.join(site, "aisle-page.js"));
  const pack = await aisleGunzip(fs.readFileSync(path.join(site, "content.pack.gz")));
  const wasmBinary = fs.readFileSync(path.join(site, "aisle-dash.wasm"));
  const result = await aisleDrive(AisleDash, job, pack, { wasmBinary });
  process.stdout.write(JSON.stringify(result));
  process.exit(0);
})();
