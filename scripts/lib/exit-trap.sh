# Sourced by the script libraries, so that each adds its clean-up to the EXIT trap of the script
# that sources it instead of replacing the trap the script (or another library) set.

# Runs COMMAND when the script exits, before the commands already in the EXIT trap.
add_exit_trap() { # command
    local command=$1
    # "trap -p EXIT" prints "trap -- 'commands' EXIT", quoted for the shell, or nothing.
    eval "set -- $(trap -p EXIT)"
    trap -- "$command${3:+; $3}" EXIT
}
