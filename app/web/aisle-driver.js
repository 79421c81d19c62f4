// The headless driver in a page (or under node): one run of the game's own driver with the
// command line and files of a job, and what it wrote handed back.
//
//   job:    {args: [...], files: {"/job/script": base64, "/data-dir/prefs.sqlite3": base64, ...},
//            collect: ["/data-dir", "/job"]}
//   result: {status, stdout, stderr, files: {path: base64}, ms}
"use strict";

function aisleBase64ToBytes(text) {
  if (typeof Buffer !== "undefined") return new Uint8Array(Buffer.from(text, "base64"));
  const s = atob(text);
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i);
  return out;
}

function aisleBytesToBase64(bytes) {
  if (typeof Buffer !== "undefined") return Buffer.from(bytes).toString("base64");
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

async function aisleDrive(AisleDash, job, contentPack, extra) {
  const stdout = [], stderr = [];
  const started = Date.now();
  const module = await AisleDash(Object.assign({
    print: (line) => stdout.push(line),
    printErr: (line) => stderr.push(line),
    noInitialRun: true,
  }, extra || {}));
  const FS = module.FS;
  const unpack = typeof aisleUnpackContent !== "undefined" ? aisleUnpackContent : require("./aisle-page.js").aisleUnpackContent;
  unpack(FS, contentPack, "/content");
  const mkdirs = (dir) => {
    let path = "";
    for (const part of dir.split("/").filter(Boolean)) {
      path += "/" + part;
      try { FS.mkdir(path); } catch (e) { /* there */ }
    }
  };
  for (const dir of job.collect || []) mkdirs(dir);
  for (const [path, data] of Object.entries(job.files || {})) {
    mkdirs(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, aisleBase64ToBytes(data));
  }
  let status = 0;
  try {
    status = module.callMain(job.args);
  } catch (e) {
    if (e && (e.name === "ExitStatus" || typeof e.status === "number")) status = e.status;
    else { stderr.push("aisle-dash: the page's driver failed: " + (e && e.stack ? e.stack : e)); status = 1; }
  }
  const files = {};
  const walk = (dir) => {
    let names = [];
    try { names = FS.readdir(dir); } catch (e) { return; }
    for (const name of names) {
      if (name === "." || name === "..") continue;
      const path = dir + "/" + name;
      const stat = FS.stat(path);
      if (FS.isDir(stat.mode)) walk(path);
      else files[path] = aisleBytesToBase64(FS.readFile(path));
    }
  };
  for (const dir of job.collect || []) walk(dir);
  return { status: typeof status === "number" ? status : 0, stdout: stdout.join("\n") + (stdout.length ? "\n" : ""),
           stderr: stderr.join("\n") + (stderr.length ? "\n" : ""), files, ms: Date.now() - started };
}

if (typeof module !== "undefined") module.exports = { aisleDrive };
