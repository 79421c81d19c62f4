// What every page of the browser build shares: the content pack into the module's file system,
// the saved-data folder in the page's store, and starting the game's module.
"use strict";

// The content pack: a 4-byte little-endian header length, a JSON list of [path, size], then the
// files' bytes one after another; the whole gzip-compressed.
async function aisleGunzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function aisleUnpackContent(FS, pack, root) {
  const view = new DataView(pack.buffer, pack.byteOffset, pack.byteLength);
  const headerLength = view.getUint32(0, true);
  const index = JSON.parse(new TextDecoder().decode(pack.subarray(4, 4 + headerLength)));
  let at = 4 + headerLength;
  const made = new Set();
  const mkdirs = (dir) => {
    let path = "";
    for (const part of dir.split("/").filter(Boolean)) {
      path += "/" + part;
      if (made.has(path)) continue;
      made.add(path);
      try { FS.mkdir(path); } catch (e) { /* already there */ }
    }
  };
  for (const [path, size] of index) {
    const full = root + "/" + path;
    mkdirs(full.substring(0, full.lastIndexOf("/")));
    FS.writeFile(full, pack.subarray(at, at + size));
    at += size;
  }
  return index.length;
}

// Mounts the page's store at /data and loads it (IndexedDB); memory only where there is none.
function aisleMountStore(module) {
  const FS = module.FS;
  try { FS.mkdir("/data"); } catch (e) { /* there */ }
  let persistent = false;
  try { persistent = typeof indexedDB !== "undefined" && indexedDB !== null; } catch (e) { persistent = false; }
  if (!persistent) return Promise.resolve(false);
  FS.mount(module.IDBFS, {}, "/data");
  return new Promise((resolve) => {
    FS.syncfs(true, (error) => {
      if (error) {
        console.warn("aisle-dash: the page's store could not be read (" + error + "); saves stay in memory");
        try { FS.unmount("/data"); } catch (e) { /* not mounted */ }
        try { FS.mkdir("/data"); } catch (e) { /* there */ }
        resolve(false);
        return;
      }
      module.aisleStoreMounted = true;
      resolve(true);
    });
  });
}

// Saves once more when the page goes (a closed tab, a reload).
function aisleKeepStoreOnLeave(module) {
  const save = () => { if (module.aisleStoreMounted) module.FS.syncfs(false, () => {}); };
  window.addEventListener("pagehide", save);
  document.addEventListener("visibilitychange", () => { if (document.hidden) save(); });
}

if (typeof module !== "undefined") module.exports = { aisleGunzip, aisleUnpackContent };
