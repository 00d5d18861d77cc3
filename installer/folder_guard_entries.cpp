// optivue_folders.dll: the installation folder's guard (folder_guard.cpp) as both installers call it.
//
// The setup program (optivue.nsi) extracts it to its plug-in folder and calls, by the DLL's full path:
//   int SetupGuard(int change, LPCWSTR version, LPCWSTR installedVersion, int language, LPWSTR message,
//                  int messageSize)
//       looks at the folders (change 0) or makes them safe (change 1); installedVersion is the version the
//       setup program's entry says is installed (empty: none), whose optivue.exe, chgtheme.exe and
//       uninstall.exe may then be in the folder. Returns 0, or the setup program's exit code of the refusal
//       (7, 8 or 9) with its message, in the language (1031 and the other German ones, else English).
//   int SetupOwnFile(LPCWSTR path)
//       makes Administrators the owner of an installed file; 1 when done.
//   int SetupLockWorkFolder(LPCWSTR folder)
//       gives the setup program's working folder its owner and permissions (folder_guard::LockWorkFolder);
//       1 when done.
//   int SetupHoldInstallation(LPCWSTR version, LPCWSTR installedVersion, int language, LPWSTR message,
//                             int messageSize)
//       claims the one installation at a time for this process, to its end: 0, or 10 with its message where
//       another installation or removal of Optivue runs, or Windows Installer installs.
//   int SetupSetAside(LPCWSTR version, LPCWSTR installedVersion, int language, LPWSTR message, int messageSize)
//       sets the installed version's files aside (folder_guard::AsideFiles): 0, or 9 (one is in use) or 7
//       (one could not be opened or moved) with its message, nothing changed;
//   int SetupPutBack()   puts them back, deleting what was written since; 1 when all went back;
//   int SetupDropAside() deletes them; 1 when gone, 0 when one waits for the restart.
//   void SetupReportEvent(int exitCode, int removal, LPCWSTR message)
//       writes the run's one event to the Application log (folder_rules::SetupEvent), with the message the
//       run showed or, silent, would have shown.
// The setup program loads it once and keeps it loaded: the claim and the files set aside are held here.
//
// The package (optivue.wxs) runs three custom actions from its Binary table:
//   LookAtFolders  immediate, after InstallInitialize and before the older version's removal: only looks,
//                  with the older version's files as its own; on success it hands CheckFolders and
//                  UndoFolders what they need (their CustomActionData);
//   UndoFolders    rollback of CheckFolders: deletes the folders it created (where empty) and gives the
//                  installation folder back the descriptor it had;
//   CheckFolders   deferred, as SYSTEM, before any folder or file is written: makes the folders safe.
// It loads nothing by name: the package's entry points take msi.dll's functions from the msi.dll in the
// system folder, which the custom action server has loaded already, so that the setup program never
// loads it. Only what Windows Installer 2.0 has.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <exception>
#include <string>
#include <vector>

#include "installer/folder_guard.h"
#include "installer/folder_rules.h"
#include "res/product.h"

namespace {

std::wstring Wide(const char* text) {
    wchar_t wide[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MAX_PATH);
    return wide;
}

std::wstring Folder() { return Wide(OPTIVUE_INSTALLATION_FOLDER); }

std::wstring Message(const folder_guard::Result& result, folder_rules::Installer installer, bool german,
                     const std::wstring& version, const std::wstring& installedVersion, bool folderLocked) {
    folder_rules::MessageFacts facts;
    facts.refusal = result.refusal;
    facts.installer = installer;
    facts.german = german;
    facts.product = Wide(OPTIVUE_PRODUCT_NAME);
    facts.version = version;
    facts.installedVersion = installedVersion;
    facts.folder = result.folder;
    facts.entry = result.entry;
    facts.drive = result.drive;
    facts.systemDrive = result.systemDrive;
    facts.folderLocked = folderLocked;
    return folder_rules::Message(facts);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::wstring::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Writes one event to the Application log, source OPTIVUE_EVENT_SOURCE, with the message as its one string.
void ReportEvent(const folder_rules::Event& event, const std::wstring& message) {
    HANDLE log = RegisterEventSourceW(nullptr, Wide(OPTIVUE_EVENT_SOURCE).c_str());
    if (!log) return;
    const wchar_t* strings[] = {message.c_str()};
    ReportEventW(log, event.type, 0, event.id, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(log);
}

// --- msi.dll, taken from the system folder ----------------------------------------------------------------

struct Msi {
    HMODULE module = nullptr;
    UINT(WINAPI* getProperty)(MSIHANDLE, LPCWSTR, LPWSTR, DWORD*) = nullptr;
    UINT(WINAPI* setProperty)(MSIHANDLE, LPCWSTR, LPCWSTR) = nullptr;
    MSIHANDLE(WINAPI* createRecord)(UINT) = nullptr;
    UINT(WINAPI* recordSetString)(MSIHANDLE, UINT, LPCWSTR) = nullptr;
    int(WINAPI* processMessage)(MSIHANDLE, INSTALLMESSAGE, MSIHANDLE) = nullptr;
    UINT(WINAPI* closeHandle)(MSIHANDLE) = nullptr;
    UINT(WINAPI* productInfo)(LPCWSTR, LPCWSTR, LPWSTR, DWORD*) = nullptr;

    template <typename Function>
    bool Find(Function* function, const char* name) {
        *function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
        return *function != nullptr;
    }

    Msi() {
        module = folder_guard::LoadSystemLibrary(L"msi.dll");
        if (!module) return;
        if (!Find(&getProperty, "MsiGetPropertyW") || !Find(&setProperty, "MsiSetPropertyW") ||
            !Find(&createRecord, "MsiCreateRecord") || !Find(&recordSetString, "MsiRecordSetStringW") ||
            !Find(&processMessage, "MsiProcessMessage") || !Find(&closeHandle, "MsiCloseHandle") ||
            !Find(&productInfo, "MsiGetProductInfoW")) {
            FreeLibrary(module);
            module = nullptr;
        }
    }
    ~Msi() {
        if (module) FreeLibrary(module);
    }
    bool Loaded() const { return module != nullptr; }

    std::wstring Property(MSIHANDLE install, const wchar_t* name) const {
        std::vector<wchar_t> text(4096, L'\0');
        DWORD length = static_cast<DWORD>(text.size() - 1);
        if (getProperty(install, name, text.data(), &length) != ERROR_SUCCESS) return L"";
        return text.data();
    }

    // The version of the first product a property names ("{code};{code}..."); empty where none.
    std::wstring VersionOf(const std::wstring& products) const {
        const std::wstring product = products.substr(0, products.find(L';'));
        if (product.empty()) return L"";
        wchar_t version[64] = L"";
        DWORD length = 63;
        return productInfo(product.c_str(), L"VersionString", version, &length) == ERROR_SUCCESS ? version : L"";
    }

    // Whether Windows Installer's rollback is turned off for this installation: by the property, which it sets
    // itself from the policy, or by the policy (machine or user) where it does not.
    bool RollbackDisabled(MSIHANDLE install) const {
        if (!Property(install, L"RollbackDisabled").empty() || !Property(install, L"DISABLEROLLBACK").empty())
            return true;
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            DWORD value = 0;
            DWORD size = sizeof value;
            DWORD type = 0;
            HKEY key = nullptr;
            if (RegOpenKeyExW(root, L"Software\\Policies\\Microsoft\\Windows\\Installer", 0, KEY_QUERY_VALUE, &key) !=
                ERROR_SUCCESS)
                continue;
            const bool disabled = RegQueryValueExW(key, L"DisableRollback", nullptr, &type,
                                                   reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                                  type == REG_DWORD && value != 0;
            RegCloseKey(key);
            if (disabled) return true;
        }
        return false;
    }

    // The refusal's message, shown unless the installation is silent, and written to Windows Installer's log
    // and, as an event of its own, to the Application log.
    UINT Refuse(MSIHANDLE install, folder_rules::Refusal refusal, const std::wstring& message) const {
        ReportEvent(folder_rules::PackageEvent(refusal), message);
        const MSIHANDLE record = createRecord(1);
        if (record) {
            // The message as the record's first field: a template would format brackets in its names.
            recordSetString(record, 0, L"[1]");
            recordSetString(record, 1, message.c_str());
            processMessage(install, INSTALLMESSAGE(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONSTOP), record);
            closeHandle(record);
        }
        return ERROR_INSTALL_FAILURE;
    }
};

// The guard is built without exceptions: where its C++ runtime cannot go on (no memory for a path, a list or
// a message), it ends the process that called it. Not through abort(), whose code 3 is the setup program's
// code for an unsupported system, and which may put up a box of its own: with 2, stopped by an error, which
// the setup program's own errors give (under Windows Installer, its custom action server ends, and the
// installation fails with 1603).
[[noreturn]] void EndStoppedByAnError() { ExitProcess(2); }
const bool kTerminationSet = (std::set_terminate(EndStoppedByAnError), true);

// The package's own files, which an older version of it leaves in the folder until its removal, and the
// setup program's, which has its uninstaller besides.
const std::vector<std::wstring> kPackageFiles = {L"" OPTIVUE_PROGRAM_FILE, L"" OPTIVUE_TOOL_FILE};
const std::vector<std::wstring> kSetupFiles = {L"" OPTIVUE_PROGRAM_FILE, L"" OPTIVUE_TOOL_FILE,
                                               L"" OPTIVUE_UNINSTALLER_FILE};

// Whether a mutex of that name is there (somebody holds the claim it stands for).
bool MutexHeld(const std::wstring& name) {
    HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (!held) return GetLastError() == ERROR_ACCESS_DENIED;  // another account's
    CloseHandle(held);
    return true;
}

// Windows Installer holds this one while it installs a package.
const wchar_t kWindowsInstallerMutex[] = L"Global\\_MSIExecute";

// The setup program's claim and the installed version's files set aside, held until the process ends.
HANDLE g_installation = nullptr;
folder_guard::AsideFiles g_aside;

// Copies a refusal's message for the setup program and returns its exit code.
int SetupRefusal(const folder_guard::Result& result, const wchar_t* version, const std::wstring& installed,
                 int language, wchar_t* message, int messageSize) {
    if (message && messageSize > 0) {
        const std::wstring text =
            Message(result, folder_rules::Installer::SetupProgram, folder_rules::IsGerman(language),
                    version ? version : L"", installed, result.folderLocked);
        lstrcpynW(message, text.c_str(), messageSize);
    }
    return folder_rules::SetupExitCode(result.refusal);
}

// CustomActionData of CheckFolders: administrator|language|version|installed version.
enum { kAdministrator, kLanguage, kVersion, kInstalledVersion, kFields };

// The package runs inside Windows Installer's own claim; it looks for the setup program's.
bool AnotherInstallationRunsBesidePackage() { return MutexHeld(Wide(OPTIVUE_INSTALLATION_MUTEX)); }

}  // namespace

extern "C" __declspec(dllexport) int __stdcall SetupGuard(int change, const wchar_t* version,
                                                          const wchar_t* installedVersion, int language,
                                                          wchar_t* message, int messageSize) {
    folder_guard::Request request;
    request.folder = Folder();
    request.administrator = folder_guard::ProcessUserSid();
    const std::wstring installed = installedVersion ? installedVersion : L"";
    request.registered = !installed.empty();
    if (request.registered) request.own = kSetupFiles;
    request.change = change != 0;
    // Making safe comes right before SetupSetAside, which holds the files or refuses.
    request.checkInUse = !request.change;
    return SetupRefusal(folder_guard::Guard(request), version, installed, language, message, messageSize);
}

extern "C" __declspec(dllexport) int __stdcall SetupLockWorkFolder(const wchar_t* folder) {
    return folder && folder_guard::LockWorkFolder(folder) ? 1 : 0;
}

extern "C" __declspec(dllexport) int __stdcall SetupHoldInstallation(const wchar_t* version,
                                                                     const wchar_t* installedVersion, int language,
                                                                     wchar_t* message, int messageSize) {
    folder_guard::Result result;
    result.folder = Folder();
    // Called again right before the files are written: a package may have begun to install meanwhile.
    if (MutexHeld(kWindowsInstallerMutex)) {
        result.refusal = folder_rules::Refusal::AnotherInstallation;
    } else if (!g_installation) {
        g_installation = CreateMutexW(nullptr, TRUE, Wide(OPTIVUE_INSTALLATION_MUTEX).c_str());
        if (g_installation && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(g_installation);
            g_installation = nullptr;
        }
        if (!g_installation) result.refusal = folder_rules::Refusal::AnotherInstallation;
    }
    return SetupRefusal(result, version, installedVersion ? installedVersion : L"", language, message, messageSize);
}

extern "C" __declspec(dllexport) int __stdcall SetupSetAside(const wchar_t* version, const wchar_t* installedVersion,
                                                             int language, wchar_t* message, int messageSize) {
    folder_guard::Result result;
    result.folder = Folder();
    result.refusal = g_aside.SetAside(result.folder, kSetupFiles, &result.entry);
    result.folderLocked = true;
    return SetupRefusal(result, version, installedVersion ? installedVersion : L"", language, message, messageSize);
}

extern "C" __declspec(dllexport) void __stdcall SetupReportEvent(int exitCode, int removal, const wchar_t* message) {
    ReportEvent(folder_rules::SetupEvent(removal != 0, exitCode), message ? message : L"");
}

extern "C" __declspec(dllexport) int __stdcall SetupPutBack() { return g_aside.PutBack() ? 1 : 0; }

extern "C" __declspec(dllexport) int __stdcall SetupDropAside() { return g_aside.Drop() ? 1 : 0; }

extern "C" __declspec(dllexport) int __stdcall SetupOwnFile(const wchar_t* path) {
    return path && folder_guard::OwnInstalledFile(path) ? 1 : 0;
}

extern "C" __declspec(dllexport) UINT __stdcall LookAtFolders(MSIHANDLE install) {
    const Msi msi;
    if (!msi.Loaded()) return ERROR_INSTALL_FAILURE;
    folder_guard::Request request;
    request.folder = Folder();
    request.administrator = msi.Property(install, L"OptivueAdministratorSid");
    const std::wstring language = msi.Property(install, L"UserLanguageID");
    const std::wstring version = msi.Property(install, L"ProductVersion");
    const std::wstring installed = msi.VersionOf(msi.Property(install, L"WIX_UPGRADE_DETECTED"));
    request.registered = !installed.empty();
    if (request.registered) request.own = kPackageFiles;
    folder_guard::Result result;
    result.folder = request.folder;
    if (AnotherInstallationRunsBesidePackage())
        result.refusal = folder_rules::Refusal::AnotherInstallation;
    else if (request.registered && msi.RollbackDisabled(install))
        result.refusal = folder_rules::Refusal::RollbackDisabled;
    else
        result = folder_guard::Guard(request);
    if (result.refusal != folder_rules::Refusal::None)
        return msi.Refuse(install, result.refusal,
                          Message(result, folder_rules::Installer::Package,
                                  folder_rules::IsGerman(_wtoi(language.c_str())), version, installed, false));

    const folder_guard::Before before = folder_guard::Remember(request.folder, request.registered);
    std::wstring undo = before.folderSecurity;
    for (const std::wstring& missing : before.missing) undo += L"|" + missing;
    if (msi.setProperty(install, L"CheckFolders",
                        (request.administrator + L"|" + language + L"|" + version + L"|" + installed).c_str()) !=
            ERROR_SUCCESS ||
        msi.setProperty(install, L"UndoFolders", undo.c_str()) != ERROR_SUCCESS)
        return ERROR_INSTALL_FAILURE;
    return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall CheckFolders(MSIHANDLE install) {
    const Msi msi;
    if (!msi.Loaded()) return ERROR_INSTALL_FAILURE;
    std::vector<std::wstring> data = Split(msi.Property(install, L"CustomActionData"), L'|');
    data.resize(kFields);
    folder_guard::Request request;
    request.folder = Folder();
    request.administrator = data[kAdministrator];
    request.registered = !data[kInstalledVersion].empty();
    if (request.registered) request.own = kPackageFiles;
    request.change = true;
    const folder_guard::Result result = folder_guard::Guard(request);
    if (result.refusal == folder_rules::Refusal::None) return ERROR_SUCCESS;
    // UndoFolders puts back what was created or locked: the message says that nothing was changed.
    return msi.Refuse(
        install, result.refusal,
        Message(result, folder_rules::Installer::Package, folder_rules::IsGerman(_wtoi(data[kLanguage].c_str())),
                data[kVersion], data[kInstalledVersion], false));
}

extern "C" __declspec(dllexport) UINT __stdcall UndoFolders(MSIHANDLE install) {
    const Msi msi;
    if (!msi.Loaded()) return ERROR_SUCCESS;
    const std::vector<std::wstring> data = Split(msi.Property(install, L"CustomActionData"), L'|');
    folder_guard::Before before;
    before.folderSecurity = data[0];
    before.missing.assign(data.begin() + 1, data.end());
    folder_guard::Restore(Folder(), before);
    return ERROR_SUCCESS;
}
