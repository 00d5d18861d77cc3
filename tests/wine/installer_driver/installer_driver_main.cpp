// installer_driver.exe: the end-to-end tests of the setup program and the Windows Installer package under
// Wine, each of them also against the release before it (an upgrade, a refused downgrade). Each run of
// tests/wine/wine-run picks the language; the tests set the system version per start of an installer.
//   installer_driver.exe --setup=PATH --package=PATH --older-setup=PATH --older-package=PATH
//                        [GoogleTest options]
#include "tests/wine/installer_driver/installation.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!e2e::ReadInstallerOptions(argc, argv)) {
        std::fprintf(stderr,
                     "usage: installer_driver.exe --setup=PATH --package=PATH --older-setup=PATH "
                     "--older-package=PATH [GoogleTest options]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
