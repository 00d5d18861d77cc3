; optivue-setup.exe: installs optivue.exe and chgtheme.exe into the fixed installation folder, adds the
; Start menu entry "Optivue" for every user and the entry under Add or Remove Programs, and writes the
; uninstaller. English or German, by the system's language. Silent with /S. The folder is fixed: /D= is
; ignored. The uninstaller waits for its own removal when started in place:
;   "<folder>\uninstall.exe" /S _?=<folder>
;
;   makensis -INPUTCHARSET UTF8 -DPROGRAM_DIR=<folder of the two executables> -DPROGRAM_ICON=<optivue.ico>
;            -DGUARD=<optivue_folders.dll> -DOUTFILE=<optivue-setup.exe> -DPRODUCT=... -DMAKER=...
;            -DVERSION=... -DFOLDER=...
;            -DPROGRAM_KEY=... -DSTARTUP_SHORTCUT=... -DPACKAGE_UPGRADE_CODE=... installer/optivue.nsi
;
; The build (installer/CMakeLists.txt) gives the facts of the product as res/product.h has them.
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
;
; The rules of the folders live in the folder guard (installer/folder_guard.cpp), which the package calls
; too: this script extracts it to its plug-in folder and calls it by its full path there. Its message says
; what was refused, what stays installed and what to do, in the setup program's language.
;
; Every system library is called by its full path in the system folder: the setup program runs from
; wherever it was downloaded, and Windows 2000 and XP search the program's own folder first.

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

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define EXIT_UNSUPPORTED_SYSTEM 3
!define EXIT_NOT_ADMINISTRATOR 4
!define EXIT_PACKAGE_INSTALLED 5
!define EXIT_NEWER_INSTALLED 6
!define EXIT_FOLDER_REFUSED 7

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
!define MUI_FINISHPAGE_RUN "$INSTDIR\optivue.exe"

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
; $0 is the file.
LangString FileNotOwned ${LANG_ENGLISH} "The owner of $0 could not be set to Administrators. The installation was stopped."
LangString FileNotReplaced ${LANG_ENGLISH} "$0 could not be replaced: it is in use. The installation was stopped, and ${PRODUCT} may be incomplete. End ${PRODUCT} in every session, then run this setup program again."
LangString FileNotReplaced ${LANG_GERMAN} "$0 konnte nicht ersetzt werden: Die Datei ist in Gebrauch. Die Installation wurde abgebrochen, und ${PRODUCT} ist vielleicht unvollständig. Beenden Sie ${PRODUCT} in jeder Sitzung, dann starten Sie dieses Setup-Programm erneut."
LangString FileNotOwned ${LANG_GERMAN} "Der Besitzer von $0 konnte nicht auf die Administratoren gesetzt werden. Die Installation wurde abgebrochen."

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
    SetErrorLevel ${EXIT_NOT_ADMINISTRATOR}
    Quit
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
    SetErrorLevel ${EXIT_PACKAGE_INSTALLED}
    Quit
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
      SetErrorLevel ${EXIT_NEWER_INSTALLED}
      Quit
    ${EndIf}
  ${EndIf}
!macroend

; The folders, by the folder guard: looked at before any page (.onInit), changing nothing, then made safe
; again when the files are written (a folder may have come since). CHANGE: 0 to look, 1 to make safe. The
; installed version's files may be in the folder where the setup program's entry names a version. A
; refusal shows the guard's message (unless silent) and ends the setup program with the guard's exit code.
; Each call loads the guard by its full path and unloads it after (? u), so that the plug-in folder can be
; deleted when the setup program ends.
Var InstalledVersion
!macro GuardFolders CHANGE
  System::Call '"$PLUGINSDIR\optivue_folders.dll"::SetupGuard(i ${CHANGE}, w "${VERSION}", w "$InstalledVersion", i $LANGUAGE, w .r1, i ${NSIS_MAX_STRLEN}) i .r0 ? u'
  ${If} $0 == "error" ; the guard could not be called: nothing is installed unguarded
    StrCpy $0 ${EXIT_FOLDER_REFUSED}
    StrCpy $1 "$(GuardFailed)"
  ${EndIf}
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "$1" /SD IDOK
    SetErrorLevel $0
    Quit
  ${EndIf}
!macroend

; A file written into the folder takes its permissions; its owner is whoever wrote it (on Windows XP the
; administrator, not the group): Administrators, as for the folder.
!macro OwnFile FILE
  System::Call '"$PLUGINSDIR\optivue_folders.dll"::SetupOwnFile(w "${FILE}") i .r0 ? u'
  ${If} $0 != 1
    StrCpy $0 "${FILE}"
    MessageBox MB_OK|MB_ICONSTOP "$(FileNotOwned)" /SD IDOK
    Abort
  ${EndIf}
!macroend

; An installed version's file, deleted before the new one is written. It cannot be deleted while a program
; holds it, which the guard has just refused; should one start in between, the installation stops there.
!macro DeleteInstalledFile FILE
  ClearErrors
  Delete "${FILE}"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "${FILE}"
    StrCpy $0 "${FILE}"
    MessageBox MB_OK|MB_ICONSTOP "$(FileNotReplaced)" /SD IDOK
    Abort
  ${EndIf}
!macroend

Function .onInit
  !insertmacro LeaveCurrentFolderOutOfLibrarySearch
  ; /D= is ignored: the program starts its tool from the fixed folder.
  StrCpy $INSTDIR "${FOLDER}"
  !insertmacro RefuseUnsupportedSystem
  !insertmacro RefuseNonAdministrator
  !insertmacro RefuseBesidePackage
  !insertmacro RefuseOverNewerVersion
  ReadRegStr $InstalledVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\optivue_folders.dll" "${GUARD}"
  !insertmacro GuardFolders 0
FunctionEnd

Function un.onInit
  !insertmacro LeaveCurrentFolderOutOfLibrarySearch
  ; Whatever _?= named: the installation is in the fixed folder.
  StrCpy $INSTDIR "${FOLDER}"
  !insertmacro RefuseNonAdministrator
FunctionEnd

Section
  ; Every folder is made safe before anything is written, the installed version's files not in use. The
  ; files are written new: they take the folder's permissions, and get its owner.
  !insertmacro GuardFolders 1
  SetOutPath "$INSTDIR"
  !insertmacro DeleteInstalledFile "$INSTDIR\optivue.exe"
  !insertmacro DeleteInstalledFile "$INSTDIR\chgtheme.exe"
  !insertmacro DeleteInstalledFile "$INSTDIR\uninstall.exe"
  File "${PROGRAM_DIR}/optivue.exe"
  File "${PROGRAM_DIR}/chgtheme.exe"
  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    Abort
  ${EndIf}
  !insertmacro OwnFile "$INSTDIR\optivue.exe"
  !insertmacro OwnFile "$INSTDIR\chgtheme.exe"
  !insertmacro OwnFile "$INSTDIR\uninstall.exe"

  ; Started from the Start menu, the program runs in its own folder.
  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\optivue.exe" "" "$INSTDIR\optivue.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\optivue.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; Run in place, so that it returns when the removal is done, with its exit code.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put in place and what the program keeps of its own: its key and a follow-up
; shortcut left in this user's Startup folder. The appearance settings stay as the user has them.
; Deletes FILE. A file in use (the program still running in another session, the uninstaller run in
; place) cannot go now: it moves to a unique name in the maker's folder, on the same volume, and only that
; name is deleted at the next restart; a deletion by the old name would take a later installation's file.
; Where it cannot be moved, it is deleted by its name at the next restart, and neither installer installs
; until then. $2: the maker's folder; $3 becomes 1 when a file moved there.
!macro un.RemoveInstalledFile FILE
  Delete "${FILE}"
  ${If} ${FileExists} "${FILE}"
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
  !insertmacro un.RemoveInstalledFile "$INSTDIR\uninstall.exe"
  !insertmacro un.RemoveInstalledFile "$INSTDIR\optivue.exe"
  !insertmacro un.RemoveInstalledFile "$INSTDIR\chgtheme.exe"
  RMDir /REBOOTOK "$INSTDIR"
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
SectionEnd
