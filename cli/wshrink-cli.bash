# bash completion for wshrink-cli: its options as its --help lists them, the values of the options
# that take a fixed set, and file names everywhere else.

_wshrink_cli() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_CWORD:+${COMP_WORDS[COMP_CWORD-1]}}
    case $prev in
        --format) COMPREPLY=($(compgen -W "auto samples table audio" -- "$cur")); return ;;
        --boundary) COMPREPLY=($(compgen -W "periodic symmetric" -- "$cur")); return ;;
        --rule) COMPREPLY=($(compgen -W "universal sure bayes minimax block ebayes" -- "$cur")); return ;;
        --thresholding) COMPREPLY=($(compgen -W "hard soft garrote" -- "$cur")); return ;;
        --noise) COMPREPLY=($(compgen -W "mad level-mad" -- "$cur")); return ;;
        --shifts) COMPREPLY=($(compgen -W "1 all" -- "$cur")); return ;;
        --levels) COMPREPLY=($(compgen -W "auto" -- "$cur")); return ;;
        --missing) COMPREPLY=($(compgen -W "error interpolate" -- "$cur")); return ;;
        --delimiter) COMPREPLY=($(compgen -W ", ';' tab blank" -- "$cur")); return ;;
        --precision) COMPREPLY=($(compgen -W "full" -- "$cur")); return ;;
        --wavelet | -n | --samples | -k | --order | -l | --layers | -p | --param | --title | \
            --size | --threads | --column | --channel | -j | --jobs) return ;;
    esac
    if [[ $cur == -* ]]; then
        # Read from the program, so that the list is always its own.
        local options
        options=$("${COMP_WORDS[0]}" --help 2>/dev/null | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' |
            tr -d ' ,' | sort -u)
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -o filenames -F _wshrink_cli wshrink-cli
