#!/usr/bin/env python3
"""The release check of the product's version in res/product.h: OPTIVUE_VERSION_NUMBERS has four fields, the
first two from 0 to 255 and the others from 0 to 65535, OPTIVUE_VERSION_TEXT says the same, and the fourth
field is 0. Windows Installer takes a product version's first two fields up to 255 only, and compares only
the first three fields, so a release that raised only the fourth would not replace the one before it: it
would install beside it. The About box (res/dialogs.rc) names the version in a text of its own, "Optivue
V1.10 L12E": its V<first>.<second> must be the version's first two fields. scripts/release runs it before
it builds.

    check_version.py PRODUCT_HEADER DIALOGS_SCRIPT

Prints every finding and exits with 1 when there is one."""
import re
import sys


def about_findings(version_fields, dialogs_text):
    """What is wrong with the About box's version: its template's first text names "V<first>.<second>"."""
    about = re.search(r"^IDD_ABOUT_DIALOG\b.*?^BEGIN\s*$(.*?)^END\s*$", dialogs_text, re.M | re.S)
    first_text = re.search(r'^\s*CONTROL\s+"([^"]*)"', about.group(1), re.M) if about else None
    if not first_text:
        return ["no IDD_ABOUT_DIALOG template with a text in the dialogs' script"]
    named = re.search(r"\bV(\d+)\.(\d+)\b", first_text.group(1))
    if not named:
        return [f'the About box\'s text "{first_text.group(1)}" names no version V<first>.<second>']
    if [int(part) for part in named.groups()] != [int(field) for field in version_fields[:2]]:
        return [f'the About box\'s text "{first_text.group(1)}" names V{named.group(1)}.{named.group(2)}, not the '
                f"version's first two fields {'.'.join(str(int(f)) for f in version_fields[:2])} (res/product.h)"]
    return []


def findings(header_text, dialogs_text):
    numbers = re.search(r"^#define OPTIVUE_VERSION_NUMBERS\s+(.*?)\s*$", header_text, re.M)
    text = re.search(r'^#define OPTIVUE_VERSION_TEXT\s+"([^"]*)"\s*$', header_text, re.M)
    if not numbers or not text:
        return ["no OPTIVUE_VERSION_NUMBERS or OPTIVUE_VERSION_TEXT"]
    fields = [field.strip() for field in numbers.group(1).split(",")]
    if len(fields) != 4 or not all(re.fullmatch(r"\d{1,5}", f) and int(f) <= 65535 for f in fields):
        return [f"OPTIVUE_VERSION_NUMBERS {numbers.group(1)} is not four numbers from 0 to 65535"]
    if any(int(f) > 255 for f in fields[:2]):
        return [f"OPTIVUE_VERSION_NUMBERS {numbers.group(1)}: the first two fields must be at most 255, the "
                "largest that Windows Installer takes there"]
    problems = []
    version = ".".join(str(int(f)) for f in fields)
    if text.group(1) != version:
        problems.append(f"OPTIVUE_VERSION_TEXT {text.group(1)} is not OPTIVUE_VERSION_NUMBERS {version}")
    if int(fields[3]) != 0:
        problems.append(f"version {version}: the fourth field must be 0; Windows Installer compares only the first "
                        "three, so this release would install beside the one before instead of replacing it")
    return problems + about_findings(fields, dialogs_text)


def main(header_path, dialogs_path):
    with open(header_path, encoding="utf-8") as header, open(dialogs_path, encoding="cp1252") as dialogs:
        problems = findings(header.read(), dialogs.read())
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{header_path}: the version suits Windows Installer (the first two fields at most 255, the fourth 0), "
              f"and the About box in {dialogs_path} names it")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
