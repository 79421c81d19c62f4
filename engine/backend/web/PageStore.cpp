#include "engine/backend/web/PageStore.h"

#include <emscripten.h>

namespace eng::backend {

namespace {
EM_JS(void, aisle_store_persist, (), {
    if (!Module.aisleStoreMounted || Module.aisleStoreBusy) return;
    Module.aisleStoreBusy = true;
    FS.syncfs(false, function(error) {
        Module.aisleStoreBusy = false;
        if (error) console.warn("aisle-dash: saving to the page's store failed: " + error);
    });
});
}  // namespace

void PageStore::Persist() { aisle_store_persist(); }

}  // namespace eng::backend
