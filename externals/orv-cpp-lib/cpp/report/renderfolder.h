#pragma once
// The folder of this process's rendering files: the python3 child's script and the pictures being
// rendered. One per process, "orv-render-<pid>-XXXXXX" in the temporary folder of
// BasePlatformPaths(), private to the user (mode 0700), so that python3, which looks for modules
// in its script's folder first, imports nothing that another user placed there.
//
// It is made on first use in each process (a forked process makes its own and leaves its parent's
// alone), and made anew when the temporary folder setting changed or the folder went away. It is
// removed with its content at the process's normal end. A process killed by a signal cannot remove
// its own: whenever a process makes its folder, it first removes the folders of the same user that
// processes which no longer run left in that temporary folder. (Processes in another process-id
// namespace that share the folder are not told apart from ended ones.)

#include <string>

namespace NRenderFolder {

// The folder's path. Throws boost::process::process_error when it cannot be made.
std::string Path();
// Removes this process's folder and its files now; the next Path() makes a new one.
void Remove();
// Removes the rendering folders in szTempFolder that belong to this user and to processes that no
// longer run.
void RemoveLeftBehind(const std::string &szTempFolder);

} // namespace NRenderFolder
