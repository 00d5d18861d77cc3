# The facts of the product as the C sources see them in res/product.h: the compiler's preprocessor expands
# each macro, and only the string literals it yields are read here. Each becomes the CMake variable of the
# macro's name (OPTIVUE_PRODUCT_NAME ...), which the setup program's script, the package's source and the
# run command receive as they stand; none of them reads the header's text. Included once, by the top
# directory, so that every directory sees the variables.
set(OPTIVUE_PRODUCT_FACTS OPTIVUE_PRODUCT_NAME OPTIVUE_MAKER OPTIVUE_VERSION_TEXT OPTIVUE_INSTALLATION_FOLDER
    OPTIVUE_PROGRAM_FILE OPTIVUE_TOOL_FILE OPTIVUE_UNINSTALLER_FILE
    OPTIVUE_PROGRAM_KEY OPTIVUE_CHANGED_VALUE OPTIVUE_STARTUP_SHORTCUT OPTIVUE_PACKAGE_UPGRADE_CODE)
# The facts that are numbers: the setup program's exit codes.
set(OPTIVUE_PRODUCT_NUMBERS OPTIVUE_SETUP_EXIT_UNSUPPORTED_SYSTEM OPTIVUE_SETUP_EXIT_NOT_ADMINISTRATOR
    OPTIVUE_SETUP_EXIT_PACKAGE_INSTALLED OPTIVUE_SETUP_EXIT_NEWER_INSTALLED OPTIVUE_SETUP_EXIT_FOLDER_REFUSED
    OPTIVUE_SETUP_EXIT_REMOVAL_PENDING OPTIVUE_SETUP_EXIT_PROGRAM_RUNNING OPTIVUE_SETUP_EXIT_ANOTHER_INSTALLATION
    OPTIVUE_SETUP_EXIT_RESTART_NEEDED)

set(probe ${CMAKE_BINARY_DIR}/product_facts.c)
set(probe_text "#include \"product.h\"\n")
foreach(fact IN LISTS OPTIVUE_PRODUCT_FACTS OPTIVUE_PRODUCT_NUMBERS)
    # The name in lower case, which no macro expands.
    string(TOLOWER ${fact} key)
    string(APPEND probe_text "${key}=${fact}\n")
endforeach()
file(WRITE ${probe} "${probe_text}")
execute_process(COMMAND ${OPTIVUE_RES_PREPROCESSOR} ${probe}
    OUTPUT_VARIABLE expanded RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the preprocessor could not read res/product.h")
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${OPTIVUE_RES_DIR}/product.h)
# Each line is name=<string literals>; adjacent literals join, and \\ and \" are the only escapes used.
string(REGEX MATCHALL "[^\n]+" lines "${expanded}")
foreach(line IN LISTS lines)
    if(line MATCHES "^(optivue_[a-z_]+)= *([0-9]+) *$")
        string(TOUPPER ${CMAKE_MATCH_1} fact)
        set(${fact} ${CMAKE_MATCH_2})
    elseif(line MATCHES "^(optivue_[a-z_]+)=(.*)$")
        string(TOUPPER ${CMAKE_MATCH_1} fact)
        string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" literals "${CMAKE_MATCH_2}")
        set(text "")
        foreach(literal IN LISTS literals)
            string(REGEX REPLACE "^\"(.*)\"$" "\\1" literal "${literal}")
            string(APPEND text "${literal}")
        endforeach()
        string(REPLACE "\\\"" "\"" text "${text}")
        string(REPLACE "\\\\" "\\" text "${text}")
        set(${fact} "${text}")
    endif()
endforeach()
foreach(fact IN LISTS OPTIVUE_PRODUCT_FACTS)
    if("${${fact}}" STREQUAL "")
        message(FATAL_ERROR "res/product.h gives no string for ${fact}")
    endif()
endforeach()
foreach(fact IN LISTS OPTIVUE_PRODUCT_NUMBERS)
    if(NOT "${${fact}}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "res/product.h gives no number for ${fact}")
    endif()
endforeach()

# The setup program's script takes the facts as makensis's defines (its version apart: the tests make an
# older one): OPTIVUE_PRODUCT_NAME as PRODUCT, OPTIVUE_SETUP_EXIT_FOLDER_REFUSED as EXIT_FOLDER_REFUSED, ...
set(OPTIVUE_NSIS_FACTS -DPRODUCT=${OPTIVUE_PRODUCT_NAME} -DMAKER=${OPTIVUE_MAKER}
    -DFOLDER=${OPTIVUE_INSTALLATION_FOLDER} -DPROGRAM_FILE=${OPTIVUE_PROGRAM_FILE} -DTOOL_FILE=${OPTIVUE_TOOL_FILE}
    -DUNINSTALLER_FILE=${OPTIVUE_UNINSTALLER_FILE} -DPROGRAM_KEY=${OPTIVUE_PROGRAM_KEY}
    -DSTARTUP_SHORTCUT=${OPTIVUE_STARTUP_SHORTCUT} -DPACKAGE_UPGRADE_CODE=${OPTIVUE_PACKAGE_UPGRADE_CODE})
foreach(fact IN LISTS OPTIVUE_PRODUCT_NUMBERS)
    string(REPLACE "OPTIVUE_SETUP_" "" define ${fact})
    list(APPEND OPTIVUE_NSIS_FACTS -D${define}=${${fact}})
endforeach()

# For the run command: the facts as shell assignments it sources.
set(shell_text "# Written by the build from res/product.h.\n")
foreach(fact IN LISTS OPTIVUE_PRODUCT_FACTS)
    string(REPLACE "'" "'\\''" quoted "${${fact}}")
    string(APPEND shell_text "${fact}='${quoted}'\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/product_facts.sh "${shell_text}")
