-- The rows of optivue.msi that Debian's wixl 0.101 cannot write from optivue.wxs, applied to the package it
-- made with msibuild (cmake/windows_installer_package.cmake), one statement per line, in order. @NAME@
-- stands for a fact of res/product.h (cmake/product_facts.cmake). Lines that begin with "--" explain the
-- statement below them.
--
-- Windows 2000 and XP as the program tells them apart: the NT family, version 5 (VersionNT 500 to 502).
-- Windows 95, 98, Me and NT 4 (which can have Windows Installer 2.0) are refused, and so are Vista and every
-- later system. A removal is never refused. The message is OptivueUnsupportedSystem of optivue.wxs.
INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES ('Installed OR (VersionNT >= 500 AND VersionNT <= 502)', '[OptivueUnsupportedSystem]')
-- The setup program's installation and this package's would share the folder and the files: while the setup
-- program's is there (OPTIVUESETUPINSTALLED, found in optivue.wxs), this package refuses.
INSERT INTO `LaunchCondition` (`Condition`, `Description`) VALUES ('Installed OR NOT OPTIVUESETUPINSTALLED', '[OptivueSetupPresent]')
-- The follow-up shortcut the program leaves in the installing user's Startup folder goes with the removal.
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`) VALUES ('RemoveFollowUpShortcut', 'Program', '@OPTIVUE_STARTUP_SHORTCUT@', 'OPTIVUEUSERSTARTUP', 2)
-- The pending follow-up run is put back only for a user who has one pending, never for SYSTEM (as under Group
-- Policy); its key path is a registry value (4) and it is transitive (64), so that a repair or a redeploy
-- asks the condition again and writes nothing for an account without a pending run.
UPDATE `Component` SET `Attributes` = 68, `Condition` = 'OPTIVUEFOLLOWUPPENDING = "#1" AND UserSID <> "S-1-5-18"' WHERE `Component` = 'PendingFollowUp'
-- The older version is removed inside the installation's transaction: after InstallInitialize and the folder
-- guard's look (LookAtFolders), before the guard's deferred actions, so that a refusal comes while the older
-- version is whole and a later failure rolls its removal back.
UPDATE `InstallExecuteSequence` SET `Sequence` = 1510 WHERE `Action` = 'RemoveExistingProducts'
UPDATE `InstallExecuteSequence` SET `Sequence` = 1520 WHERE `Action` = 'UndoFolders'
UPDATE `InstallExecuteSequence` SET `Sequence` = 1530 WHERE `Action` = 'CheckFolders'
-- UndoFolders is CheckFolders' rollback (wixl writes no Execute="rollback"): 1 (a DLL of the Binary table)
-- + 64 (its result ignored) + 256 (rollback) + 1024 (in the script) + 2048 (as SYSTEM).
UPDATE `CustomAction` SET `Type` = 3393 WHERE `Action` = 'UndoFolders'
