/*
 * Passes saves and the end card on to the page. Persist returns at once while the sync runs on; a
 * call made before the store is mounted, or while a sync is still running, does nothing.
 */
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
EM_JS(void, aisle_end_card, (const char* url), {
    if (Module.aisleEndCard) Module.aisleEndCard(UTF8ToString(url));
});
}  // namespace

void PageStore::Persist() { aisle_store_persist(); }
void PageStore::ShowEndCard(const std::string& storeUrl) { aisle_end_card(storeUrl.c_str()); }

}  // namespace eng::backend
