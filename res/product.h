// What the program, its visual-style tool and the installers share: the name, the maker, the version, the
// fixed installation folder, the program's own key with its follow-up flag, the follow-up shortcut, the exit
// codes and the Windows Installer package's upgrade code. Read as it stands by the C++ sources and the resource
// scripts, and through the C preprocessor by the build (cmake/product_facts.cmake), which hands the texts to the setup
// program's script, the package's source and the run command.
#pragma once

#define OPTIVUE_PRODUCT_NAME "Optivue"
#define OPTIVUE_MAKER "Korvani"
#define OPTIVUE_VERSION_NUMBERS 1, 10, 0, 0
#define OPTIVUE_VERSION_TEXT "1.10.0.0"
// Fixed, not derived from where a program file lies or from the system's program folder: the program
// starts the tool from here and the tool names the program here.
#define OPTIVUE_INSTALLATION_FOLDER "C:\\Program Files\\Korvani\\Brontype"
// The installed files' names, in the installation folder: the program, the visual-style tool, and the setup
// program's uninstaller.
#define OPTIVUE_PROGRAM_FILE "optivue.exe"
#define OPTIVUE_TOOL_FILE "chgtheme.exe"
#define OPTIVUE_UNINSTALLER_FILE "uninstall.exe"
// The program's key under HKEY_CURRENT_USER and its one value: set to 1 by the visual-style tool when a
// size waits for the next logon, it asks the program's next start for a follow-up run.
#define OPTIVUE_PROGRAM_KEY "Software\\Korvani\\optiv"
#define OPTIVUE_CHANGED_VALUE "Changed"
// The shortcut to the installed program that the tool places in the user's Startup folder with the flag,
// and the follow-up run deletes; the uninstallers delete it too.
#define OPTIVUE_STARTUP_SHORTCUT "Optivue.lnk"
// The visual-style tool's exit codes that say the size changed: switched at once, or recorded for the next
// logon with the program's follow-up run asked for. Every other code says that it did not change.
#define OPTIVUE_STYLE_TOOL_SWITCHED 0
#define OPTIVUE_STYLE_TOOL_RECORDED 1
// The code that says the size did not change because the active style does not offer it: the program then
// tells the user the same cause and what to choose.
#define OPTIVUE_STYLE_TOOL_SIZE_NOT_OFFERED 4
// optivue.exe's exit codes besides 0 (a size command that changed everything, or Close): a command that
// could not change everything (or keep the user's colours), and each refusal, so that a script tells a
// refusal from a completed command. The first refusal the user read decides.
#define OPTIVUE_EXIT_NOT_ALL_CHANGED 1
#define OPTIVUE_EXIT_UNSUPPORTED_SYSTEM 2
#define OPTIVUE_EXIT_SCREEN_TOO_SMALL 3
#define OPTIVUE_EXIT_ALREADY_RUNNING 4  // another copy runs (or the name that keeps copies out could not be had)
// The setup program's exit codes besides NSIS's own (0 installed, 1 cancelled, 2 stopped by an error); its
// uninstaller ends with 4, 10 and 3010 too. The folder guard gives 7 to 10.
#define OPTIVUE_SETUP_EXIT_UNSUPPORTED_SYSTEM 3
#define OPTIVUE_SETUP_EXIT_NOT_ADMINISTRATOR 4
#define OPTIVUE_SETUP_EXIT_PACKAGE_INSTALLED 5
#define OPTIVUE_SETUP_EXIT_NEWER_INSTALLED 6
#define OPTIVUE_SETUP_EXIT_FOLDER_REFUSED 7
#define OPTIVUE_SETUP_EXIT_REMOVAL_PENDING 8
#define OPTIVUE_SETUP_EXIT_PROGRAM_RUNNING 9
#define OPTIVUE_SETUP_EXIT_ANOTHER_INSTALLATION 10
#define OPTIVUE_SETUP_EXIT_RESTART_NEEDED 3010
// The machine-wide name that the setup program and its uninstaller hold from their first check to their end,
// and that the package looks for: one installation or removal at a time.
#define OPTIVUE_INSTALLATION_MUTEX "Global\\OptivueInstallation"
// The source of the one event each run of the setup program, of its uninstaller and each refusal of the
// package writes to the Application event log.
#define OPTIVUE_EVENT_SOURCE "Optivue Setup"
// The Windows Installer package's UpgradeCode, the same for every release: a newer package finds an older
// one by it and replaces it, and the setup program finds an installation made from a package by it.
#define OPTIVUE_PACKAGE_UPGRADE_CODE "{DB1372D1-BF58-459A-94BF-440D38871FFE}"
