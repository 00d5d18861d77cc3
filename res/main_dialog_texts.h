// The main dialog's fixed English texts, the same in every language: its template shows them
// (dialogs.rc), the program sets them again at its start whichever template is in use, and chgtheme names
// the sizes by its size buttons' texts. Read as it stands by the resource script and the C++ sources.
#pragma once

#define OPTIVUE_MAIN_CAPTION "Optivue"
#define OPTIVUE_NORMAL_SIZE_TEXT "Normal Size"
#define OPTIVUE_LARGE_SIZE_TEXT "Large Size"
#define OPTIVUE_EXTRA_LARGE_SIZE_TEXT "Extra Large Size"
#define OPTIVUE_SAMPLE_TEXT "Sample"
// The text the program gives the template's "Cancel" button.
#define OPTIVUE_CLOSE_TEXT "Close"
