"""Runs a command on a terminal of its own (a pseudo-terminal, its controlling terminal), as a person at a
terminal would run it, and types one line when it asks for it.

    on_terminal.py PROMPT LINE_FILE TRANSCRIPT COMMAND...

Once PROMPT shows on the terminal, waits until the terminal no longer echoes (for at most a minute; then
types anyway, and what the terminal echoes shows in the transcript), types the text of LINE_FILE and Return,
and writes all that the terminal showed to TRANSCRIPT. Exits with the command's exit code. A command that
has not ended after ten minutes is ended, and that is 124."""

import os
import pty
import select
import signal
import sys
import termios
import time

ECHO_WAIT_SECONDS = 60
LIFETIME_SECONDS = 600


def echoes(fd):
    return bool(termios.tcgetattr(fd)[3] & termios.ECHO)


def main():
    prompt, line_file, transcript_file, *command = sys.argv[1:]
    with open(line_file, "rb") as f:
        line = f.read()
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    shown, typed, timed_out, ended = b"", False, False, time.monotonic() + LIFETIME_SECONDS
    while time.monotonic() < ended:
        if not typed and prompt.encode() in shown:
            deadline = time.monotonic() + ECHO_WAIT_SECONDS
            while echoes(fd) and time.monotonic() < deadline:
                time.sleep(0.05)
            os.write(fd, line + b"\r")
            typed = True
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:  # the terminal is gone: the command has ended
                break
            if not data:
                break
            shown += data
    else:
        timed_out = True
        os.kill(pid, signal.SIGKILL)
    _, status = os.waitpid(pid, 0)
    with open(transcript_file, "wb") as f:
        f.write(shown)
    sys.exit(124 if timed_out else os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
