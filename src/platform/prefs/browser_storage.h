// In a browser the data folder is a mount that lives in the page's memory and
// is copied to the browser's persistent storage on request: the page's
// script does the copying (web/shell.html); the store asks for it after
// every committed write. On the desktop the files are on disk already.
#pragma once

namespace rf::prefs {

#ifdef __EMSCRIPTEN__
/// Asks the page to copy the data folder to persistent storage soon
/// (writes that come while a copy runs are taken by one more copy after it).
void persist_data_dir();
#else
inline void persist_data_dir() {}
#endif

}  // namespace rf::prefs
