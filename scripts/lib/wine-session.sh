# Sourced by the run and test scripts: one Xvfb display, one Wine prefix and one persistent
# wineserver for the whole run, all ended on exit.

source "$(dirname "${BASH_SOURCE[0]}")/exit-trap.sh"

# 32-bit Wine needs a kernel that runs 32-bit Linux programs. Some machines (certain VMs) cannot;
# there the 64-bit build of the same sources stands in for running, and the 32-bit program is
# still built and inspected.
wine_can_run_32bit() {
    /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Runs a command with the address space laid out as each program asks, not at random, and so every
# Wine program it starts, and all they start in turn. Wine's loader is a program at a fixed
# address, 0x7d000000; Linux puts its C heap up to 1 GB above it at random, and at rare starts the
# heap lands on 0x7ffe0000, the page Wine maps into every Windows process. The new process then
# dies before it starts ("failed to map the shared user data"), and its parent's CreateProcess
# fails with ERROR_INTERNAL_ERROR (1359), as a test did now and then. Without the
# randomization the heap follows the loader, far below that page. The setting passes to every
# program started under it, so it goes first, before timeout: a shell function is no program that
# timeout could start.
unrandomized() { # command...
    setarch "$(uname -m)" --addr-no-randomize "$@"
}

# Chooses the CMake preset whose programs this machine can run under Wine.
wine_runnable_preset() {
    if wine_can_run_32bit; then echo win32; else echo win64; fi
}

# Starts the session: its server, its screen and the programs that stay up through it (below).
start_wine_session() { # prefix-folder preset [use-display]
    start_wine_server "$@" || return 1
    start_wine_desktop
}

# The first half of a session: Wine's settings, a screen, the server, and the prefix, made if it
# is not there. Enough to make a prefix and keep it (emulated-machine.sh).
start_wine_server() { # prefix-folder preset [use-display]
    local prefix=$1 preset=$2 use_display=${3:-}
    # The prefix's making, and the desktop's waits below, stretch on a slow machine by the tests'
    # factor (tests/support/wait_factor.h).
    local factor=${DUZURUZ_WAIT_FACTOR:-1}
    # No offer to install Mono or Gecko; and no menu entries made on this machine's desktop
    # (winemenubuilder, which every session's start would also run).
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPREFIX=$prefix
    if [ "$preset" = win32 ]; then
        export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine
    else
        export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
    fi

    # Tests always get a screen of their own; the run command uses the desktop's when there is one.
    if [ -z "$use_display" ] || [ -z "${DISPLAY:-}" ]; then
        local display=99
        while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
        Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$display"
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    fi
    add_exit_trap stop_wine_session

    # The server starts first and stays up, so that every program of the run shares it.
    WINESERVER=/usr/lib/wine/wineserver64
    [ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver32
    export WINESERVER
    mkdir -p "$prefix"
    "$WINESERVER" -p
    [ -f "$prefix/system.reg" ] || make_wine_prefix "$factor"
}

start_wine_desktop() {
    local factor=${DUZURUZ_WAIT_FACTOR:-1}
    # A Wine program started by another gets its standard error, and keeps it open as long as it
    # runs. Wine's services start with the session's first program and last the whole session;
    # the desktop's process (explorer) starts with the first program that needs the desktop, and
    # ends a second after the last program has left it. A test that started it would find its
    # output kept open after it ended, for as long as other tests kept the desktop busy, and CTest
    # counted the test as timed out. So the session starts them itself, with no output to keep,
    # and keeps the desktop to the end with a program that stays on it: a command prompt waiting
    # on an input that never comes.
    #
    # Each of Wine's programs is named by its path in the prefix: by a bare name, Wine starts it
    # through start.exe, one program more. And the waits start no program (no grep, no sleep), but
    # for the look for the desktop's process (pgrep), which mostly finds it at the first look:
    # every start of a program is slow in the emulated machine, and takes the processor that Wine's
    # own programs are starting on.
    local system32='C:\windows\system32' up line tries=$((600 * factor))
    up=$(mktemp)
    exec {keeper_input}< <(exec sleep infinity)
    WINE_KEEPER_INPUT=$!
    unrandomized "$WINELOADER" "$system32\\cmd.exe" /q /k echo up <&"$keeper_input" >"$up" 2>/dev/null &
    until read -r line <"$up" && [[ $line == up* ]]; do
        if [ $((tries -= 1)) -le 0 ]; then
            echo "Wine did not start a program within $((120 * factor)) s." >&2
            rm -f "$up"
            exec {keeper_input}<&-
            return 1
        fi
        # A fifth of a second's wait: a read of the keeper's input, on which no line ever comes.
        read -r -t 0.2 -u "$keeper_input" _ || true
    done
    rm -f "$up"
    # The session's first program starts the desktop. When that was another (the prefix's
    # making), the desktop may have ended since; it is started again here, as Wine starts it.
    local status=0
    if ! wine_desktop_running; then
        unrandomized "$WINELOADER" "$system32\\explorer.exe" /desktop </dev/null >/dev/null 2>&1 &
        tries=$((600 * factor))
        until wine_desktop_running; do
            if [ $((tries -= 1)) -le 0 ]; then
                echo "Wine's desktop did not start within $((120 * factor)) s." >&2
                status=1
                break
            fi
            read -r -t 0.2 -u "$keeper_input" _ || true
        done
    fi
    exec {keeper_input}<&-
    return $status
}

# Whether the desktop's process of this session's prefix runs.
wine_desktop_running() {
    local pid
    for pid in $(pgrep -f 'system32.explorer\.exe /desktop'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}

# Makes the session's prefix in WINEPREFIX. The emulated machine keeps a prefix made by this
# recipe in a disk image, made again when the recipe changes (scripts/lib/emulated-machine.sh).
make_wine_prefix() { # wait-factor
    local factor=$1
    echo "Creating the Wine prefix $WINEPREFIX" >&2
    unrandomized timeout $((300 * factor)) "$WINELOADER" wineboot -i >/dev/null 2>&1 || true
    # A crash must fail a test, not wait for someone to close winedbg's dialog; Wine draws the
    # caption and frame itself, as Windows would, since Xvfb has no window manager; and the
    # services that nothing here uses (event log, plug and play, network interfaces) start only
    # when asked, not with every session, whose start they slow. One program sets all: in the
    # emulated machine every start of a program is slow.
    local settings service
    settings=$(mktemp --suffix=.reg)
    {
        printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' \
            '"ShowCrashDialog"=dword:00000000' '' '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' \
            '"Decorated"="N"'
        for service in Eventlog PlugPlay NDIS nsiproxy; do
            printf '%s\r\n' '' "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\$service]" \
                '"Start"=dword:00000003'
        done
    } >"$settings"
    unrandomized "$WINELOADER" 'C:\windows\system32\reg.exe' import "Z:$settings" >/dev/null 2>&1
    rm -f "$settings"
    # Debian's Wine does not find its own fonts (Tahoma for dialogs, Marlett for the caption
    # buttons) unless they are in the prefix.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}

# Ends the session. It runs at exit too, so a second call must neither fail nor end anything else.
stop_wine_session() {
    if [ -n "${WINE_KEEPER_INPUT:-}" ]; then kill "$WINE_KEEPER_INPUT" 2>/dev/null || true; fi
    if [ -n "${WINESERVER:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
    if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    WINE_KEEPER_INPUT= XVFB_PID=
}
