#!/usr/bin/env python3
"""check_version.py on headers that differ only in their version, and on About boxes that differ only in their
text: a table each, each row what differs and the finding expected (None: none)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_version  # noqa: E402

ROWS = [
    ("1,10,0,0", "1.10.0.0", None),
    ("2,0,3,0", "2.0.3.0", None),
    ("1,10,0,1", "1.10.0.1", "the fourth field must be 0"),
    ("1,10,0,1", "1.10.0.0", "is not OPTIVUE_VERSION_NUMBERS 1.10.0.1"),
    ("1,10,0,0", "1.10.1.0", "is not OPTIVUE_VERSION_NUMBERS 1.10.0.0"),
    ("1,10,0", "1.10.0", "is not four numbers"),
    ("1,70000,0,0", "1.70000.0.0", "is not four numbers"),
    ("255,255,65535,0", "255.255.65535.0", None),
    ("256,0,0,0", "256.0.0.0", "the first two fields must be at most 255"),
    ("1,256,0,0", "1.256.0.0", "the first two fields must be at most 255"),
]

# The About box's first text, against the version 1.10.0.0.
ABOUT_ROWS = [
    ("Optivue V1.10 L12E", None),
    ("Optivue V1.11 L12E", "names V1.11, not the version's first two fields 1.10"),
    ("Optivue V2.10 L12E", "names V2.10, not the version's first two fields 1.10"),
    ("Optivue V1.1 L12E", "names V1.1, not the version's first two fields 1.10"),
    ("Optivue L12E", "names no version"),
    (None, "no IDD_ABOUT_DIALOG template"),
]


def header(numbers, text):
    return (f"#define OPTIVUE_PRODUCT_NAME \"Optivue\"\n#define OPTIVUE_VERSION_NUMBERS {numbers}\n"
            f"#define OPTIVUE_VERSION_TEXT \"{text}\"\n")


def dialogs(about_text):
    """A dialogs' script as res/dialogs.rc has it: another template first, then the About box."""
    script = ('IDD_SIZE_DIALOG DIALOGEX 0, 0, 575, 401\nBEGIN\n    CONTROL "Optivue V9.99", IDOK, "Button", 0, 6, 380, '
              '50, 14\nEND\n\n')
    if about_text is None:
        return script
    return script + (f'IDD_ABOUT_DIALOG DIALOGEX 0, 0, 250, 71\nCAPTION "About Optivue"\nBEGIN\n    CONTROL '
                     f'"{about_text}", IDC_STATIC, "Static", SS_LEFT, 64, 13, 134, 8\n    CONTROL "OK", IDOK, "Button", '
                     '0, 90, 43, 50, 14\nEND\n')


class CheckVersionTest(unittest.TestCase):
    def assertFinds(self, expected, problems):
        if expected is None:
            self.assertEqual([], problems)
        else:
            self.assertTrue(any(expected in p for p in problems), problems)

    def test_each_version(self):
        for numbers, text, expected in ROWS:
            with self.subTest(numbers=numbers, text=text):
                about = f"Optivue V{numbers.split(',')[0]}.{numbers.split(',')[1]} L12E"
                self.assertFinds(expected, check_version.findings(header(numbers, text), dialogs(about)))

    def test_each_about_text(self):
        for about, expected in ABOUT_ROWS:
            with self.subTest(about=about):
                self.assertFinds(expected, check_version.findings(header("1,10,0,0", "1.10.0.0"), dialogs(about)))


if __name__ == "__main__":
    unittest.main()
