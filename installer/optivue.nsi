; optivue-setup.exe: installs optivue.exe and chgtheme.exe into the fixed installation folder, adds the
; Start menu entry "Optivue" for every user and the entry under Add or Remove Programs, and writes the
; uninstaller. English or German, by the system's language. Silent with /S. The folder is fixed: /D= is
; ignored. The uninstaller waits for its own removal when started in place:
;   "<folder>\uninstall.exe" /S _?=<folder>
;
;   makensis -INPUTCHARSET UTF8 -DPROGRAM_DIR=<folder of the two executables> -DPROGRAM_ICON=<optivue.ico>
;            -DGUARD=<optivue_folders.dll> -DOUTFILE=<optivue-setup.exe> -DVERSION=... <the facts>
;            installer/optivue.nsi
;
; The build gives the facts of the product as res/product.h has them (OPTIVUE_NSIS_FACTS of
; cmake/product_facts.cmake): PRODUCT, MAKER, FOLDER, PROGRAM_FILE, TOOL_FILE, UNINSTALLER_FILE,
; PROGRAM_KEY, STARTUP_SHORTCUT, PACKAGE_UPGRADE_CODE, and the exit codes EXIT_UNSUPPORTED_SYSTEM ...
; EXIT_RESTART_NEEDED.
;
; Exit codes besides the installer's own (0 installed, 1 cancelled, 2 stopped by an error):
;   3  the system is not Windows 2000 or XP (NT 5.0 to 5.2), as the program tells them apart; nothing was
;      installed
;   4  the user is no administrator; nothing was installed (uninstalling: nothing was removed)
;   5  the Windows Installer package optivue.msi has installed the program on this machine; nothing was
;      installed
;   6  a newer version is installed; nothing was installed
;   7  the installation folder or a folder above it cannot be made safe, or its drive keeps no permissions
;      while the system drive does (the folder guard, optivue_folders.dll); nothing was installed
;   8  a removal waits for the next restart to delete or move files in the installation folder, or the list
;      of those removals cannot be read; nothing was installed
;   9  a file of the installed version is in use (Optivue runs, perhaps in another user's session); nothing
;      was installed or changed, and the installed version stays as it was
;  10  another installation or removal of Optivue runs, or Windows Installer installs a package; nothing was
;      installed (uninstalling: nothing was removed)
; The uninstaller ends with 0 (removed), 4 (no administrator), 10, or 3010: removed, but a file of the
; program was in use and is deleted at the next restart, before which neither installer installs.
;
; The rules of the folders live in the folder guard (installer/folder_guard.cpp), which the package calls
; too: this script extracts it to its plug-in folder and calls it by its full path there. Its message says
; what was refused, what stays installed and what to do, in the setup program's language.
;
; Every system library is called by its full path in the system folder: the setup program runs from
; wherever it was downloaded, and Windows 2000 and XP search the program's own folder first.
;
; The plug-ins (System, UserInfo) and the guard are extracted to a working folder of the setup program's
; own, never to %TEMP%: run as SYSTEM (a computer startup script, a deployment tool) that is
; %SystemRoot%\Temp, where users may create files, and run with "runas /env" it is the user's. Before the
; first plug-in, a new folder is made in the Windows folder, whose permissions it takes: only Administrators,
; SYSTEM and Power Users (whom Windows lets change its own folders, as Program Files) may write there. Its
; name is made unique first (GetTempFileName), so no folder that was there is used. The guard, loaded once
; and kept loaded, then gives it Administrators as its owner and Administrators and SYSTEM alone.

Unicode true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!ifndef PROGRAM_DIR | PROGRAM_ICON | OUTFILE | GUARD
  !error "define PROGRAM_DIR, PROGRAM_ICON, GUARD and OUTFILE (see the head of this script)"
!endif
!ifndef PRODUCT | MAKER | VERSION | FOLDER | PROGRAM_KEY | STARTUP_SHORTCUT | PACKAGE_UPGRADE_CODE
  !error "define the facts of the product as res/product.h has them (see the head of this script)"
!endif
!ifndef PROGRAM_FILE | TOOL_FILE | UNINSTALLER_FILE | EXIT_FOLDER_REFUSED | EXIT_ANOTHER_INSTALLATION
  !error "define the installed files' names and the exit codes as res/product.h has them"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; A signed release signs the uninstaller as its other files, before it is packed: UNINSTALLER_SIGNER is the
; release's command that signs the file it is given in place (scripts/release). Without it the uninstaller
; stays unsigned, and the setup program is as every unsigned build makes it.
!ifdef UNINSTALLER_SIGNER
  !uninstfinalize '"${UNINSTALLER_SIGNER}" "%1"' = 0
!endif
; The program starts its tool from this folder by its full path: it is not the user's to choose.
InstallDir "${FOLDER}"
RequestExecutionLevel admin
; A file that cannot be written ends the installation with an error; it is never skipped.
AllowSkipFiles off
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${PROGRAM_ICON}"
!define MUI_UNICON "${PROGRAM_ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM_FILE}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString UnsupportedSystem ${LANG_ENGLISH} "${PRODUCT} runs on Windows 2000 and Windows XP only. It cannot be installed on this system."
LangString UnsupportedSystem ${LANG_GERMAN} "${PRODUCT} läuft nur unter Windows 2000 und Windows XP. Es kann auf diesem System nicht installiert werden."
LangString PackageInstalled ${LANG_ENGLISH} "${PRODUCT} is already installed from the Windows Installer package optivue.msi. Remove it under Add or Remove Programs first, then run this setup program."
LangString PackageInstalled ${LANG_GERMAN} "${PRODUCT} ist bereits aus dem Windows-Installer-Paket optivue.msi installiert. Entfernen Sie es zuerst unter Software, dann starten Sie dieses Setup-Programm."
LangString NotAdministrator ${LANG_ENGLISH} "Installing or removing ${PRODUCT} needs an administrator's rights. Please log on as an administrator and try again."
LangString NotAdministrator ${LANG_GERMAN} "Zum Installieren oder Entfernen von ${PRODUCT} sind Administratorrechte nötig. Bitte melden Sie sich als Administrator an und versuchen Sie es erneut."
LangString NewerInstalled ${LANG_ENGLISH} "A newer version of ${PRODUCT} is already installed."
LangString NewerInstalled ${LANG_GERMAN} "Eine neuere Version von ${PRODUCT} ist bereits installiert."
LangString GuardFailed ${LANG_ENGLISH} "The setup program could not check the folder $INSTDIR. ${PRODUCT} was not installed, and nothing was changed."
LangString GuardFailed ${LANG_GERMAN} "Das Setup-Programm konnte den Ordner $INSTDIR nicht prüfen. ${PRODUCT} wurde nicht installiert, und nichts wurde geändert."
LangString WorkFolderFailed ${LANG_ENGLISH} "The setup program could not make its working folder in $WINDIR: that needs an administrator's rights. ${PRODUCT} was not installed, and nothing was changed. Log on as an administrator, then run this setup program again."
LangString WorkFolderFailed ${LANG_GERMAN} "Das Setup-Programm konnte seinen Arbeitsordner in $WINDIR nicht anlegen: Dazu sind Administratorrechte nötig. ${PRODUCT} wurde nicht installiert, und nichts wurde geändert. Melden Sie sich als Administrator an, dann starten Sie dieses Setup-Programm erneut."
LangString AnotherRemoval ${LANG_ENGLISH} "Another installation or removal of ${PRODUCT} is running on this computer, or Windows Installer is installing another program. Nothing was removed. Wait until it has finished, then remove ${PRODUCT} again."
LangString AnotherRemoval ${LANG_GERMAN} "Auf diesem Computer läuft bereits eine andere Installation oder Entfernung von ${PRODUCT}, oder Windows Installer installiert gerade ein anderes Programm. Nichts wurde entfernt. Warten Sie, bis sie beendet ist, dann entfernen Sie ${PRODUCT} erneut."
LangString InstallationChanged ${LANG_ENGLISH} "While this setup program waited, another installation or removal changed which version of ${PRODUCT} is installed. ${PRODUCT} ${VERSION} was not installed, and nothing was changed. Run this setup program again."
LangString InstallationChanged ${LANG_GERMAN} "Während dieses Setup-Programm wartete, hat eine andere Installation oder Entfernung geändert, welche Version von ${PRODUCT} installiert ist. ${PRODUCT} ${VERSION} wurde nicht installiert, und nichts wurde geändert. Starten Sie dieses Setup-Programm erneut."
; The step that failed ($0: the file or the entry), then what became of the installation.
LangString NotWritten ${LANG_ENGLISH} "$0 could not be written."
LangString NotWritten ${LANG_GERMAN} "$0 konnte nicht geschrieben werden."
LangString NotOwned ${LANG_ENGLISH} "The owner of $0 could not be set to Administrators."
LangString NotOwned ${LANG_GERMAN} "Der Besitzer von $0 konnte nicht auf die Administratoren gesetzt werden."
LangString UndoneUpgrade ${LANG_ENGLISH} "The installation was undone: ${PRODUCT} ${VERSION} was not installed, and ${PRODUCT} $InstalledVersion stays installed as it was. Make sure that the drive has room and that no other program holds files in $INSTDIR, then run this setup program again."
LangString UndoneUpgrade ${LANG_GERMAN} "Die Installation wurde rückgängig gemacht: ${PRODUCT} ${VERSION} wurde nicht installiert, und ${PRODUCT} $InstalledVersion bleibt unverändert installiert. Sorgen Sie für freien Platz auf dem Laufwerk, und dafür, dass kein anderes Programm Dateien in $INSTDIR geöffnet hält, dann starten Sie dieses Setup-Programm erneut."
LangString UndoneFresh ${LANG_ENGLISH} "The installation was undone: ${PRODUCT} was not installed. Make sure that the drive has room and that no other program holds files in $INSTDIR, then run this setup program again."
LangString UndoneFresh ${LANG_GERMAN} "Die Installation wurde rückgängig gemacht: ${PRODUCT} wurde nicht installiert. Sorgen Sie für freien Platz auf dem Laufwerk, und dafür, dass kein anderes Programm Dateien in $INSTDIR geöffnet hält, dann starten Sie dieses Setup-Programm erneut."
LangString NotUndone ${LANG_ENGLISH} "The installation was stopped and could not be undone wholly: ${PRODUCT} may be incomplete. Run this setup program again."
LangString NotUndone ${LANG_GERMAN} "Die Installation wurde abgebrochen und konnte nicht ganz rückgängig gemacht werden: ${PRODUCT} ist vielleicht unvollständig. Starten Sie dieses Setup-Programm erneut."
LangString RestartToFinish ${LANG_ENGLISH} "${PRODUCT} ${VERSION} was installed. A file of the older version is deleted when Windows restarts next; restart Windows before you install ${PRODUCT} again."
LangString RestartToFinish ${LANG_GERMAN} "${PRODUCT} ${VERSION} wurde installiert. Eine Datei der älteren Version wird beim nächsten Neustart von Windows gelöscht; starten Sie Windows neu, bevor Sie ${PRODUCT} erneut installieren."
LangString Installed ${LANG_ENGLISH} "${PRODUCT} ${VERSION} was installed in $INSTDIR."
LangString Installed ${LANG_GERMAN} "${PRODUCT} ${VERSION} wurde in $INSTDIR installiert."
LangString Cancelled ${LANG_ENGLISH} "${PRODUCT} ${VERSION} was not installed: the installation was cancelled."
LangString Cancelled ${LANG_GERMAN} "${PRODUCT} ${VERSION} wurde nicht installiert: Die Installation wurde abgebrochen."
LangString RemovalCancelled ${LANG_ENGLISH} "${PRODUCT} was not removed: the removal was cancelled."
LangString RemovalCancelled ${LANG_GERMAN} "${PRODUCT} wurde nicht entfernt: Die Entfernung wurde abgebrochen."
LangString Removed ${LANG_ENGLISH} "${PRODUCT} was removed."
LangString Removed ${LANG_GERMAN} "${PRODUCT} wurde entfernt."
LangString RemovedRestart ${LANG_ENGLISH} "${PRODUCT} was removed. A file of it was in use and is deleted when Windows restarts next; restart Windows before you install ${PRODUCT} again."
LangString RemovedRestart ${LANG_GERMAN} "${PRODUCT} wurde entfernt. Eine seiner Dateien war in Gebrauch und wird beim nächsten Neustart von Windows gelöscht; starten Sie Windows neu, bevor Sie ${PRODUCT} erneut installieren."

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright © ${MAKER}. All rights reserved."

; Windows 2000 or XP as the program tells them apart: the NT family, version 5 (5.0 to 5.2). A system
; that does not answer counts as unsupported.
!macro RefuseUnsupportedSystem
  System::Call "*(i 148, i 0, i 0, i 0, i 0, &m128 '') p .r0"
  System::Call '"$SYSDIR\kernel32.dll"::GetVersionExA(p r0) i .r1'
  System::Call "*$0(i, i .r2, i, i, i .r3)"
  System::Free $0
  ${If} $1 = 0
  ${OrIf} $3 <> 2
  ${OrIf} $2 <> 5
    MessageBox MB_OK|MB_ICONSTOP "$(UnsupportedSystem)" /SD IDOK
    SetErrorLevel ${EXIT_UNSUPPORTED_SYSTEM}
    Quit
  ${EndIf}
!macroend

; The program folder and the registration belong to every user of the machine.
!macro RefuseNonAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(NotAdministrator)" /SD IDOK
    !insertmacro EndSetup ${EXIT_NOT_ADMINISTRATOR} "$(NotAdministrator)"
  ${EndIf}
!macroend

; The package's installation and this one would share the folder and the files: while a product of the
; package's upgrade code is installed, this installer refuses (and the package refuses while this one's
; installation is there). A system without Windows Installer has no such product.
!macro RefuseBesidePackage
  ; Loaded by its full path with LOAD_WITH_ALTERED_SEARCH_PATH, so that msi.dll's own libraries are
  ; looked for in its folder, the system folder, and not in the folder the setup program runs from.
  StrCpy $0 1
  System::Call '"$SYSDIR\kernel32.dll"::LoadLibraryExW(w "$SYSDIR\msi.dll", p 0, i 8) p .r2'
  ${If} $2 <> 0
    System::Call '"$SYSDIR\kernel32.dll"::GetProcAddress(p r2, m "MsiEnumRelatedProductsW") p .r3'
    ${If} $3 <> 0
      System::Call '::$3(w "${PACKAGE_UPGRADE_CODE}", i 0, i 0, w .r1) i .r0'
    ${EndIf}
    System::Call '"$SYSDIR\kernel32.dll"::FreeLibrary(p r2)'
  ${EndIf}
  ${If} $0 == 0
    MessageBox MB_OK|MB_ICONSTOP "$(PackageInstalled)" /SD IDOK
    !insertmacro EndSetup ${EXIT_PACKAGE_INSTALLED} "$(PackageInstalled)"
  ${EndIf}
!macroend

; Libraries loaded by name are not looked for in the current folder, where kernel32 can be told so
; (SetDllDirectoryW, Windows XP SP1 and later; looked up by name, so that Windows 2000 runs the setup
; program too). First in .onInit and un.onInit.
!macro LeaveCurrentFolderOutOfLibrarySearch
  System::Call '"$SYSDIR\kernel32.dll"::GetModuleHandleW(w "$SYSDIR\kernel32.dll") p .r0'
  System::Call '"$SYSDIR\kernel32.dll"::GetProcAddress(p r0, m "SetDllDirectoryW") p .r1'
  ${If} $1 <> 0
    System::Call '::$1(w "")'
  ${EndIf}
!macroend

; An older version is replaced, the same one installed again; a newer one is left as it is.
!macro RefuseOverNewerVersion
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} "$0" "${VERSION}" $1
    ${If} $1 = 1
      MessageBox MB_OK|MB_ICONSTOP "$(NewerInstalled)" /SD IDOK
      !insertmacro EndSetup ${EXIT_NEWER_INSTALLED} "$(NewerInstalled)"
    ${EndIf}
  ${EndIf}
!macroend

; The setup program's working folder, before any plug-in: a new folder in the Windows folder, whose
; permissions it takes (see the head of this script). NSIS extracts every plug-in to $PLUGINSDIR and
; creates one in %TEMP% only where it is empty. A folder that cannot be made means no administrator.
!macro MakeWorkFolder MESSAGE
  ClearErrors
  GetTempFileName $0 $WINDIR
  ${IfNot} ${Errors}
    Delete $0
    CreateDirectory $0
  ${EndIf}
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$0\*.*"
    MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
    SetErrorLevel ${EXIT_NOT_ADMINISTRATOR}
    Quit
  ${EndIf}
  UnsafeStrCpy $PLUGINSDIR $0
!macroend

; The folder guard, loaded once by its full path and kept loaded (it holds the claim on the installation
; and the files set aside); its entry points are called by their addresses. It then locks the working
; folder. Freed before the setup program ends (EndSetup), so that NSIS can delete the working folder.
Var Guard
Var GuardSetupGuard
Var GuardOwnFile
Var GuardHold
Var GuardSetAside
Var GuardPutBack
Var GuardDropAside
Var GuardLockWork
Var GuardReportEvent
!macro GuardEntry VAR NAME
  System::Call '"$SYSDIR\kernel32.dll"::GetProcAddress(p $Guard, m "${NAME}") p .r0'
  StrCpy ${VAR} $0
  ${If} $0 = 0
    StrCpy $Guard 0
  ${EndIf}
!macroend
!macro LoadGuard
  File "/oname=$PLUGINSDIR\optivue_folders.dll" "${GUARD}"
  ; LOAD_WITH_ALTERED_SEARCH_PATH: what it imports is looked for beside it, in the working folder, not in
  ; the folder the setup program runs from.
  System::Call '"$SYSDIR\kernel32.dll"::LoadLibraryExW(w "$PLUGINSDIR\optivue_folders.dll", p 0, i 8) p .r0'
  StrCpy $Guard $0
  ${If} $Guard <> 0
    !insertmacro GuardEntry $GuardSetupGuard SetupGuard
    !insertmacro GuardEntry $GuardOwnFile SetupOwnFile
    !insertmacro GuardEntry $GuardHold SetupHoldInstallation
    !insertmacro GuardEntry $GuardSetAside SetupSetAside
    !insertmacro GuardEntry $GuardPutBack SetupPutBack
    !insertmacro GuardEntry $GuardDropAside SetupDropAside
    !insertmacro GuardEntry $GuardLockWork SetupLockWorkFolder
    !insertmacro GuardEntry $GuardReportEvent SetupReportEvent
  ${EndIf}
  ${If} $Guard <> 0
    System::Call '::$GuardLockWork(w "$PLUGINSDIR") i .r0'
    ${If} $0 <> 1
      StrCpy $Guard 0
    ${EndIf}
  ${EndIf}
  ${If} $Guard = 0
    MessageBox MB_OK|MB_ICONSTOP "$(GuardFailed)" /SD IDOK
    SetErrorLevel ${EXIT_FOLDER_REFUSED}
    Quit
  ${EndIf}
!macroend

; Frees the guard (the claim and whatever it holds end with the process).
!macro FreeGuard
  ${If} $Guard <> 0
    System::Call '"$SYSDIR\kernel32.dll"::FreeLibrary(p $Guard)'
    StrCpy $Guard 0
  ${EndIf}
!macroend

; The run's one event in the Application log (source OPTIVUE_EVENT_SOURCE of res/product.h), with the
; message it showed or, silent, would have shown: the exit code CODE, and whether the run is a removal.
Var Removal
!macro ReportEvent CODE MESSAGE
  ${If} $Guard <> 0
    ; Through a register: the message may hold anything, quotes included.
    StrCpy $R9 "${MESSAGE}"
    System::Call '::$GuardReportEvent(i ${CODE}, i $Removal, w R9)'
  ${EndIf}
!macroend

; Ends the setup program or the uninstaller with CODE, its event written and the guard freed first.
; $Reported: the run's event is written.
Var Reported
!macro EndSetup CODE MESSAGE
  !insertmacro ReportEvent ${CODE} "${MESSAGE}"
  StrCpy $Reported 1
  SetErrorLevel ${CODE}
  !insertmacro FreeGuard
  Quit
!macroend

; Shows a refusal's message ($1) unless silent and ends with its exit code ($0), where it is one. A guard
; that could not be called installs nothing unguarded.
!macro EndOnRefusal
  ${If} $0 == "error"
    StrCpy $0 ${EXIT_FOLDER_REFUSED}
    StrCpy $1 "$(GuardFailed)"
  ${EndIf}
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "$1" /SD IDOK
    !insertmacro EndSetup $0 $1
  ${EndIf}
!macroend

; One installation or removal at a time: the claim is held until the process ends. Checked again right
; before the files are written, where a package may have begun meanwhile.
!macro HoldInstallation
  System::Call '::$GuardHold(w "${VERSION}", w "$InstalledVersion", i $LANGUAGE, w .r1, i ${NSIS_MAX_STRLEN}) i .r0'
  !insertmacro EndOnRefusal
!macroend

; The folders, by the folder guard: looked at before any page (.onInit), changing nothing, then made safe
; again when the files are written (a folder may have come since). CHANGE: 0 to look, 1 to make safe. The
; installed version's files may be in the folder where the setup program's entry names a version. A
; refusal shows the guard's message (unless silent) and ends the setup program with the guard's exit code.
Var InstalledVersion
!macro GuardFolders CHANGE
  System::Call '::$GuardSetupGuard(i ${CHANGE}, w "${VERSION}", w "$InstalledVersion", i $LANGUAGE, w .r1, i ${NSIS_MAX_STRLEN}) i .r0'
  !insertmacro EndOnRefusal
!macroend

; From the first write on, a failure undoes the installation (UndoInstallation): $Failed says which step
; failed; $Writing is 1 while there is something to undo.
Var Failed
Var Writing
!macro CheckStep TEXT
  ${If} ${Errors}
    StrCpy $Failed "${TEXT}"
    Call UndoInstallation
  ${EndIf}
!macroend

; A file written into the folder takes its permissions; its owner is whoever wrote it (on Windows XP the
; administrator, not the group): Administrators, as for the folder.
!macro OwnFile FILE
  System::Call '::$GuardOwnFile(w "${FILE}") i .r0'
  ${If} $0 <> 1
    StrCpy $0 "${FILE}"
    StrCpy $Failed "$(NotOwned)"
    Call UndoInstallation
  ${EndIf}
!macroend

; A file written by File; where it cannot be written, NSIS stops the installation itself.
!macro WriteFile SOURCE TARGET
  StrCpy $0 "${TARGET}"
  StrCpy $Failed "$(NotWritten)"
  File "/oname=${TARGET}" "${SOURCE}"
!macroend

Function .onInit
  StrCpy $Removal 0
  !insertmacro MakeWorkFolder "$(WorkFolderFailed)"
  !insertmacro LeaveCurrentFolderOutOfLibrarySearch
  ; /D= is ignored: the program starts its tool from the fixed folder.
  StrCpy $INSTDIR "${FOLDER}"
  !insertmacro RefuseUnsupportedSystem
  !insertmacro LoadGuard
  !insertmacro RefuseNonAdministrator
  ReadRegStr $InstalledVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  !insertmacro HoldInstallation
  !insertmacro RefuseBesidePackage
  !insertmacro RefuseOverNewerVersion
  !insertmacro GuardFolders 0
FunctionEnd

Function un.onInit
  StrCpy $Removal 1
  !insertmacro MakeWorkFolder "$(NotAdministrator)"
  !insertmacro LeaveCurrentFolderOutOfLibrarySearch
  ; Whatever _?= named: the installation is in the fixed folder.
  StrCpy $INSTDIR "${FOLDER}"
  !insertmacro LoadGuard
  !insertmacro RefuseNonAdministrator
  System::Call '::$GuardHold(w "${VERSION}", w "", i $LANGUAGE, w .r1, i ${NSIS_MAX_STRLEN}) i .r0'
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "$(AnotherRemoval)" /SD IDOK
    !insertmacro EndSetup $0 "$(AnotherRemoval)"
  ${EndIf}
FunctionEnd

Section
  ; What .onInit saw is checked again: another installer may have run while this one waited on a page.
  !insertmacro HoldInstallation
  !insertmacro RefuseBesidePackage
  !insertmacro RefuseOverNewerVersion
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != $InstalledVersion
    MessageBox MB_OK|MB_ICONSTOP "$(InstallationChanged)" /SD IDOK
    !insertmacro EndSetup ${EXIT_ANOTHER_INSTALLATION} "$(InstallationChanged)"
  ${EndIf}
  ; Every folder is made safe before anything is written, the installed version's files not in use. The
  ; files are written new: they take the folder's permissions, and get its owner.
  !insertmacro GuardFolders 1
  SetOutPath "$INSTDIR"
  ; The installed version's files, all of them or none, go aside for the time of the writing: one that
  ; came into use since the look refuses the installation with nothing changed.
  System::Call '::$GuardSetAside(w "${VERSION}", w "$InstalledVersion", i $LANGUAGE, w .r1, i ${NSIS_MAX_STRLEN}) i .r0'
  !insertmacro EndOnRefusal
  StrCpy $Writing 1
  !insertmacro WriteFile "${PROGRAM_DIR}/${PROGRAM_FILE}" "$INSTDIR\${PROGRAM_FILE}"
  !insertmacro WriteFile "${PROGRAM_DIR}/${TOOL_FILE}" "$INSTDIR\${TOOL_FILE}"
  StrCpy $0 "$INSTDIR\${UNINSTALLER_FILE}"
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER_FILE}"
  !insertmacro CheckStep "$(NotWritten)"
  !insertmacro OwnFile "$INSTDIR\${PROGRAM_FILE}"
  !insertmacro OwnFile "$INSTDIR\${TOOL_FILE}"
  !insertmacro OwnFile "$INSTDIR\${UNINSTALLER_FILE}"

  ; Started from the Start menu, the program runs in its own folder.
  SetShellVarContext all
  StrCpy $0 "$SMPROGRAMS\${PRODUCT}.lnk"
  ClearErrors
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM_FILE}" "" "$INSTDIR\${PROGRAM_FILE}" 0
  !insertmacro CheckStep "$(NotWritten)"

  ; The entry, its version last: until then it names the version that stays where the writing fails.
  StrCpy $0 "HKEY_LOCAL_MACHINE\${UNINSTALL_KEY}"
  ClearErrors
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_FILE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER_FILE}"'
  ; Run in place, so that it returns when the removal is done, with its exit code.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER_FILE}" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  !insertmacro CheckStep "$(NotWritten)"
  StrCpy $Writing 0

  ; The older version's files go; one that cannot is deleted at the next restart.
  System::Call '::$GuardDropAside() i .r0'
  ${If} $0 <> 1
    MessageBox MB_OK|MB_ICONINFORMATION "$(RestartToFinish)" /SD IDOK
    !insertmacro EndSetup ${EXIT_RESTART_NEEDED} "$(RestartToFinish)"
  ${EndIf}
SectionEnd

Function .onInstSuccess
  !insertmacro ReportEvent 0 "$(Installed)"
  StrCpy $Reported 1
  !insertmacro FreeGuard
FunctionEnd

; The window closed: after the end above, or because the person cancelled on a page.
Function .onGUIEnd
  ${If} $Reported != 1
    !insertmacro ReportEvent 1 "$(Cancelled)"
  ${EndIf}
  !insertmacro FreeGuard
FunctionEnd

; A step failed after the writing began: what was written goes, and the installed version's files come
; back; the entry names the version whose files are in place. Shows what failed and what became of the
; installation, and ends with 2, as NSIS does after an error. Called by the checked steps at once, and by
; .onInstFailed where NSIS stopped the installation itself (a file it could not write).
Function UndoInstallation
  ${If} $Writing = 1
    ${If} $InstalledVersion != ""
      System::Call '::$GuardPutBack() i .r0'
      ${If} $0 = 1
        StrCpy $Failed "$Failed $(UndoneUpgrade)"
      ${Else}
        StrCpy $Failed "$Failed $(NotUndone)"
      ${EndIf}
    ${Else}
      ; A new installation: nothing of it stays, so that the next one finds the folder empty.
      SetShellVarContext all
      Delete "$SMPROGRAMS\${PRODUCT}.lnk"
      DeleteRegKey HKLM "${UNINSTALL_KEY}"
      System::Call '::$GuardPutBack() i .r0'
      ${If} $0 = 1
        StrCpy $Failed "$Failed $(UndoneFresh)"
      ${Else}
        StrCpy $Failed "$Failed $(NotUndone)"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $Failed != ""
    MessageBox MB_OK|MB_ICONSTOP "$Failed" /SD IDOK
  ${EndIf}
  !insertmacro EndSetup 2 $Failed
FunctionEnd

Function .onInstFailed
  Call UndoInstallation
FunctionEnd

; Removes what the installer put in place and what the program keeps of its own: its key and a follow-up
; shortcut left in this user's Startup folder. The appearance settings stay as the user has them.
; Deletes FILE. A file in use (the program still running in another session, the uninstaller run in
; place) cannot go now: it moves to a unique name in the maker's folder, on the same volume, and only that
; name is deleted at the next restart; a deletion by the old name would take a later installation's file.
; Where it cannot be moved, it is deleted by its name at the next restart, and neither installer installs
; until then. $2: the maker's folder; $3 becomes 1 when a file moved there; $4 becomes 1 when a file of the
; program (not the uninstaller, which always waits for the restart when run in place) waits for it.
!macro un.RemoveInstalledFile FILE PROGRAM
  Delete "${FILE}"
  ${If} ${FileExists} "${FILE}"
    StrCpy $4 ${PROGRAM}
    GetTempFileName $0 $2
    ; MOVEFILE_REPLACE_EXISTING: over the empty file that reserved the name
    System::Call '"$SYSDIR\kernel32.dll"::MoveFileExW(w "${FILE}", w r0, i 1) i .r1'
    ${If} $1 <> 0
      Delete /REBOOTOK $0
      StrCpy $3 1
    ${Else}
      Delete $0
      Delete /REBOOTOK "${FILE}"
    ${EndIf}
  ${EndIf}
!macroend

Section "Uninstall"
  System::Call '"$SYSDIR\kernel32.dll"::GetFullPathNameW(w "$INSTDIR\..", i ${NSIS_MAX_STRLEN}, w .r2, p 0) i .r1'
  StrCpy $3 0
  StrCpy $4 0
  !insertmacro un.RemoveInstalledFile "$INSTDIR\${UNINSTALLER_FILE}" 0
  !insertmacro un.RemoveInstalledFile "$INSTDIR\${PROGRAM_FILE}" 1
  !insertmacro un.RemoveInstalledFile "$INSTDIR\${TOOL_FILE}" 1
  ClearErrors
  RMDir /REBOOTOK "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    StrCpy $4 1
  ${EndIf}
  ; The maker's folder, only when nothing else is in it; after the files moved there are gone.
  ${If} $3 = 1
    RMDir /REBOOTOK $2
  ${Else}
    RMDir $2
  ${EndIf}

  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  SetShellVarContext current
  Delete "$SMSTARTUP\${STARTUP_SHORTCUT}"

  DeleteRegKey HKCU "${PROGRAM_KEY}"
  DeleteRegKey /ifempty HKCU "Software\${MAKER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; Removed, but a file of the program waits for the restart: so does the next installation.
  ${If} $4 = 1
    MessageBox MB_OK|MB_ICONINFORMATION "$(RemovedRestart)" /SD IDOK
    !insertmacro EndSetup ${EXIT_RESTART_NEEDED} "$(RemovedRestart)"
  ${EndIf}
SectionEnd

Function un.onUninstSuccess
  !insertmacro ReportEvent 0 "$(Removed)"
  StrCpy $Reported 1
  !insertmacro FreeGuard
FunctionEnd

Function un.onGUIEnd
  ${If} $Reported != 1
    !insertmacro ReportEvent 1 "$(RemovalCancelled)"
  ${EndIf}
  !insertmacro FreeGuard
FunctionEnd
