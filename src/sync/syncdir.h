// vesta sync-dir DIR: the notes and a vdir brought into step, both ways, so
// that vdirsyncer can carry them to a CalDAV server and the user's other
// devices.
#pragma once

#include "cli/command.h"

namespace syncdir {

int SyncDir(cli::Command& cmd);

}  // namespace syncdir
