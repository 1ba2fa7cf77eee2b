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

// Keeps $XDG_RUNTIME_DIR where it names a folder of the user's own of mode 0700 that Qt,
// looking at it again by its path, finds as it is: no level of that path may be renamed
// or replaced by anyone but the user and root (a sticky level of theirs passes), and the
// walk along it ends at the folder held. A link to one, where nobody but the user or root
// could have put it on the way (as a link on the way to an output), is replaced by the
// folder it leads to, since Qt takes no link.
// Otherwise sets the variable to the "runtime" folder of the user's own place in the
// temporary folder, or in /tmp where the temporary folder holds none that can be
// trusted: mode 0700 whatever the umask, set through the descriptor the walk holds.
// Where someone took every name of that place, to a folder of this run's own in /tmp of
// a name nobody can foresee (TWorkingFolders::Locked), removed when the program ends (a
// killed run's by the next run that takes such a folder). A folder of the user's own of
// another mode, or one that another may swap on its way (it stands in a team folder
// anyone may write), is the session's still, but Qt refuses it or could be handed a
// co-user's in its place, and would take a folder by a name a co-user can hold: the
// program's own is set as above, and the Wayland display and the session bus found in
// the user's folder are named by their whole paths (WAYLAND_DISPLAY, and
// DBUS_SESSION_BUS_ADDRESS where unset) where each is a socket of the user's own, its
// owner the user on a file system that keeps its owners. A socket of anyone else (a
// co-user's, in a folder others may write) is not handed on. Called before the
// application object exists. Returns the folder it set; empty where the variable named a
// private folder of the user's already or no folder could be had.
QString UsePrivateRuntimeFolder();

} // namespace rtl
