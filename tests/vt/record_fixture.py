#!/usr/bin/env python3
"""Records what a real program writes to a pty of a fixed size, for the differential tests.

Usage: tests/vt/record_fixture.py <case>   (cases below; writes tests/vt/fixtures/<case>/)
The program runs with TERM=xterm-256color in a temporary HOME; keys are sent with pauses so the
program draws between them. Only the program's output is kept (input.bin and size); expected.txt
is the final screen, written by the differential test's replay tool.
"""
import fcntl, os, pty, select, shutil, struct, sys, tempfile, termios, time

HERE = os.path.dirname(os.path.abspath(__file__))

def record(argv, keys, columns, rows, env_extra=None, settle=0.6):
    home = tempfile.mkdtemp(prefix="tarnwick-fixture-")
    env = {"TERM": "xterm-256color", "COLORTERM": "truecolor", "LANG": "C.UTF-8", "HOME": home,
           "PATH": "/usr/bin:/bin", "SHELL": "/bin/sh"}
    extra = dict(env_extra or {})
    setup = extra.pop("_setup", None)
    if setup:
        setup(home)
    env.update({k: v.replace("$HOME", home) for k, v in extra.items()})
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.chdir(home)
        os.execvpe(argv[0], argv, env)
    output = bytearray()

    def drain(seconds):
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    return
                if not data:
                    return
                output.extend(data)

    drain(settle)
    for key in keys:
        os.write(fd, key)
        drain(0.35)
    drain(settle)
    try:
        os.kill(pid, 9)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    shutil.rmtree(home, ignore_errors=True)
    return bytes(output)


def zsh_setup(home):
    with open(os.path.join(home, ".zshrc"), "w") as f:
        f.write("PS1='%F{green}%n%f:%F{blue}%~%f%# '\n"
                "HISTFILE=$HOME/.hist\nSAVEHIST=100\nHISTSIZE=100\n"
                "source /usr/share/zsh-autosuggestions/zsh-autosuggestions.zsh\n"
                "source /usr/share/zsh-syntax-highlighting/zsh-syntax-highlighting.zsh\n")
    with open(os.path.join(home, ".hist"), "w") as f:
        f.write("echo hello from history\nls -la /tmp\n")


def text_setup(home):
    with open(os.path.join(home, "notes.txt"), "w") as f:
        for i in range(120):
            f.write(f"line {i:03d}: the quick brown fox jumps over the lazy dog {'é' * (i % 3)} 中文\n")
    with open(os.path.join(home, "hello.c"), "w") as f:
        f.write('#include <stdio.h>\n\nint main(void)\n{\n    printf("hello\\n");\n    return 0;\n}\n')


CASES = {
    "zsh": (["zsh", "-i"], [b"ec", b"ho hi", b"\r", b"ls /nonexistent-dir", b"\r", b"echo hel", b"\x1b[C", b"\r",
                            b"exit\r"], 80, 24, {"_setup": zsh_setup, "ZDOTDIR": "$HOME"}),
    "vim": (["vim", "-u", "DEFAULTS", "-i", "NONE", "hello.c"],
            [b":set number\r", b"jj", b"o", b"    puts(\"caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87\");", b"\x1b",
             b"ggdd", b"G", b":vsplit\r", b":q!\r", b":q!\r"], 80, 24, {"_setup": text_setup}),
    "less": (["less", "notes.txt"], [b" ", b" ", b"b", b"/fox 05\r", b"G", b"g", b"q"], 80, 24, {"_setup": text_setup}),
    "htop": (["htop", "-d", "10"], [b"", b"q"], 100, 30, None),
    "tmux": (["tmux", "-f", "/dev/null", "-L", "tarnwick-fixture", "new-session", "sh"],
             [b"echo hello tmux\r", b"\x02%", b"printf '\\033[1;31mred\\033[0m\\n'\r", b"\x02o", b"ls /\r",
              b"exit\r", b"exit\r"], 90, 20, None),
}


def main():
    name = sys.argv[1]
    argv, keys, columns, rows, env_extra = CASES[name]
    data = record(argv, keys, columns, rows, env_extra)
    folder = os.path.join(HERE, "fixtures", name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "input.bin"), "wb") as f:
        f.write(data)
    with open(os.path.join(folder, "size"), "w") as f:
        f.write(f"{columns}x{rows}\n")
    print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
