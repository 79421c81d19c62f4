#pragma once
#include <string>

namespace eng::backend {

// The page keeps the game's data folder (/data: prefs.sqlite3, settings.json, analytics) in its
// IndexedDB, so saves survive a reload. The page loads it before the game starts; Persist hands
// what changed since to IndexedDB in the background. Where the page has no IndexedDB (a playable
// ad's frame may not), the folder stays in memory and Persist does nothing.
class PageStore {
public:
    static void Persist();
    // The playable ad's end card (the page draws it), its button opening `storeUrl`.
    static void ShowEndCard(const std::string& storeUrl);
};

}  // namespace eng::backend
