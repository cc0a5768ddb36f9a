#pragma once

// Tells the user, once per run and file, that a stored-settings file could not be read: the store
// kept it aside under another name (never overwriting it) and the game started fresh without it.

namespace StoredDataNotice {

// Shows the notice in the shared message box when a store set its file aside and the user has not
// been told about that file yet. True when it showed it.
bool ShowIfNeeded();

}  // namespace StoredDataNotice
