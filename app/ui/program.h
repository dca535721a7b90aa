// The program's whole start-up sequence, from the registries of the first step to their
// release at the end; app/main.cpp runs it on the program's own folder.
#pragma once

#include <functional>
#include <string>

namespace morvex {

// The points of the sequence an observer is told of, in the order they are reached.
enum class StartupStep {
  kRegistriesMade,       // the check engine started and the keywords registered
  kAnotherInstanceRuns,  // the guard is held elsewhere: this start ends at once
  kFoldersPrepared,      // globals set, folders made, the setup archive extracted
  kUiInstalled,          // the application, the Qt user interface and the report UIs,
                         // the report registry and the font substitutions
  kSplashPainted,        // the splash shown and painted, before its pause
  kSplashPauseEnded,     // the pause over, before the main window is made
  kMainWindowMade,       // the main window and the hidden bid-letter dialog made
  kSplashFreed,          //
  kMainWindowShown,      // after the main window's show()
  kEventLoopRunning,     // the first turn of the event loop after that show()
  kEventLoopEnded,       //
  kProjectFolderEmptied, // the main window gone, "我的工程/" emptied
  kGuardReleased,        //
  kReportsReleased,      // the report registry finalised
  kKeywordsReleased,     // the keyword registry released
  kCheckEngineStopped,   // the check engine stopped: the last step
};

using StartupObserver = std::function<void(StartupStep)>;

// Runs the program with the program folder `appPath` (ending with "/"), telling
// `observer` (when set) of each step: (1) the check engine and the keyword registry; (2)
// the single-instance guard: when another instance holds it, the start ends with 0,
// showing nothing; (3) InitGlobals and PrepareStartupFolders; (4) the font aliases, the
// application object, QtUi and the report UIs installed, reports::initialise and the font
// substitutions; (5) the splash shown (its show step reads the edition settings and the
// title), painted, then a pause of one second in which no event is handled; (6) the main
// window made, then the bid-letter dialog, hidden; (7) the splash freed; (8) the main window
// shown; (9) the event loop; then the main window freed and "我的工程/" emptied, on every
// path; (10) the guard released; (11) the report registry, the keyword registry and the
// check engine released, in the reverse order of their making. An error that nobody
// handled shows the unhandled-error box and the sequence goes on with its end. Returns
// the event loop's result (0 for a second start, 1 when the loop did not run).
int RunProgram(int argc, char** argv, const std::string& appPath,
               const StartupObserver& observer = {});

}  // namespace morvex
