#pragma once
// The runtime folder every program of this system gives Qt. Qt wants a private one
// ($XDG_RUNTIME_DIR) and says so among the program's messages on every start without
// one: in batch jobs and CI, where the variable is unset, and under su or sudo, which
// leave it naming another user's folder. Qt looks at the folder again by its path, so
// it is made only where nobody else may rename or replace a level of that path: as the
// folder "runtime" of the user's own place in the temporary folder (RecordsPlaces),
// whose levels are walked and made through descriptors, never by a path.

#include <QString>

namespace rtl {

// Keeps $XDG_RUNTIME_DIR where it names a folder of the user's own: a Wayland display is
// found through it. A link to one, where nobody but the user or root could have put it
// on the way (as a link on the way to an output), is replaced by the folder it leads to,
// since Qt takes no link. Where that folder's mode is not 0700, the line in which Qt
// says so is kept off standard error (Qt then takes a folder of its own for its own
// files); nothing else of Qt's is. Otherwise sets the variable to the "runtime" folder
// of the user's own place in the temporary folder, or in /tmp where the temporary folder
// holds none that can be trusted: mode 0700 whatever the umask, set through the
// descriptor the walk holds. Where someone took every name of that place, to a folder
// of this run's own in /tmp of a name nobody can foresee, recorded as a working folder
// and removed when the program ends (a killed run's by the next run). Called before the
// application object exists. Returns the folder it set; empty where the variable named
// a folder of the user's already or no folder could be had.
QString UsePrivateRuntimeFolder();

} // namespace rtl
