/*
 * Tells which words Perl would not take as plain text when they stand bare, and writes text as a
 * quoted literal. The writer of config.pl asks isPerlReservedWord about a code that is a single
 * word, and turns to writePerlQuoted when the code cannot stay bare. The word table is checked for
 * order at compile time, since the lookup is a binary search.
 */
#include "patch/perlliteral.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Perl 5.36's keywords (every word for which prototype("CORE::word") does not fail), the
// words later versions added (class, field, method, ADJUST, __CLASS__, any, all), and the
// names of Perl's own file handles and its CORE namespace. Sorted by byte value.
// clang-format off
constexpr std::array reservedWords = std::to_array<std::string_view>({
    "ADJUST", "ARGV", "ARGVOUT", "AUTOLOAD", "BEGIN", "CHECK", "CORE", "DATA", "DESTROY", "END",
    "ENV", "INC", "INIT", "SIG", "STDERR", "STDIN", "STDOUT", "UNITCHECK", "_", "__CLASS__",
    "__DATA__", "__END__", "__FILE__", "__LINE__", "__PACKAGE__", "__SUB__", "abs", "accept",
    "alarm", "all", "and", "any", "atan2", "bind", "binmode", "bless", "break", "caller",
    "catch", "chdir", "chmod", "chomp", "chop", "chown", "chr", "chroot", "class", "close",
    "closedir", "cmp", "connect", "continue", "cos", "crypt", "dbmclose", "dbmopen", "default",
    "defer", "defined", "delete", "die", "do", "dump", "each", "else", "elseif", "elsif",
    "endgrent", "endhostent", "endnetent", "endprotoent", "endpwent", "endservent", "eof", "eq",
    "eval", "evalbytes", "exec", "exists", "exit", "exp", "fc", "fcntl", "field", "fileno",
    "finally", "flock", "for", "foreach", "fork", "format", "formline", "ge", "getc",
    "getgrent", "getgrgid", "getgrnam", "gethostbyaddr", "gethostbyname", "gethostent",
    "getlogin", "getnetbyaddr", "getnetbyname", "getnetent", "getpeername", "getpgrp",
    "getppid", "getpriority", "getprotobyname", "getprotobynumber", "getprotoent", "getpwent",
    "getpwnam", "getpwuid", "getservbyname", "getservbyport", "getservent", "getsockname",
    "getsockopt", "given", "glob", "gmtime", "goto", "grep", "gt", "hex", "if", "index", "int",
    "ioctl", "isa", "join", "keys", "kill", "last", "lc", "lcfirst", "le", "length", "link",
    "listen", "local", "localtime", "lock", "log", "lstat", "lt", "m", "map", "method", "mkdir",
    "msgctl", "msgget", "msgrcv", "msgsnd", "my", "ne", "next", "no", "not", "oct", "open",
    "opendir", "or", "ord", "our", "pack", "package", "pipe", "pop", "pos", "print", "printf",
    "prototype", "push", "q", "qq", "qr", "quotemeta", "qw", "qx", "rand", "read", "readdir",
    "readline", "readlink", "readpipe", "recv", "redo", "ref", "rename", "require", "reset",
    "return", "reverse", "rewinddir", "rindex", "rmdir", "s", "say", "scalar", "seek",
    "seekdir", "select", "semctl", "semget", "semop", "send", "setgrent", "sethostent",
    "setnetent", "setpgrp", "setpriority", "setprotoent", "setpwent", "setservent",
    "setsockopt", "shift", "shmctl", "shmget", "shmread", "shmwrite", "shutdown", "sin",
    "sleep", "socket", "socketpair", "sort", "splice", "split", "sprintf", "sqrt", "srand",
    "stat", "state", "study", "sub", "substr", "symlink", "syscall", "sysopen", "sysread",
    "sysseek", "system", "syswrite", "tell", "telldir", "tie", "tied", "time", "times", "tr",
    "truncate", "try", "uc", "ucfirst", "umask", "undef", "unless", "unlink", "unpack",
    "unshift", "untie", "until", "use", "utime", "values", "vec", "wait", "waitpid",
    "wantarray", "warn", "when", "while", "write", "x", "xor", "y",
});
// clang-format on

constexpr bool isSorted()
{
    // Each word must be strictly less than the next, so a word entered twice fails as well as one
    // out of place. The order is by byte: capitals, then '_', then small letters, as in "END",
    // "_", "abs".
    for (size_t i = 1; i < reservedWords.size(); ++i) {
        if (!(reservedWords[i - 1] < reservedWords[i]))
            return false;
    }
    return true;
}
// In an unsorted table the search could miss a word that is there, and config.pl would then hold
// it bare, with the meaning Perl gives it.
static_assert(isSorted(), "the reserved words must stay sorted for the binary search");

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// hasDigit must be true exactly when the word holds a digit, as the caller has already worked out.
// With a wrong true, "print" would pass as unreserved; with a wrong false, "v65" would, since the
// table holds no v-strings.
bool isPerlReservedWord(QByteArrayView word, bool hasDigit)
{
    // Of the reserved words only atan2 holds a digit; most media codes do, and skip the search.
    if (hasDigit) {
        // "v" and a digit, then digits and '_': Perl reads it as the characters of those
        // numbers (v65 is "A").
        const bool versionString = word.size() >= 2 && word[0] == 'v' && isDigit(word[1]) &&
                                   std::all_of(word.begin() + 1, word.end(),
                                               [](char c) { return isDigit(c) || c == '_'; });
        // "v65" and "v1_2" are v-strings; "v6A" is not, because of its 'A', and may stay bare.
        return versionString || (word.size() == 5 && word == "atan2");
    }
    // The view needs no terminating NUL and copies nothing. The search compares with the same byte
    // order that isSorted checks.
    return std::binary_search(reservedWords.begin(), reservedWords.end(),
                              std::string_view(word.data(), size_t(word.size())));
}

char *writePerlQuoted(QByteArrayView text, char *out)
{
    *out++ = '\'';
    for (const char c : text) {
        // The backslash needs its escape as much as the quote does: at the end of the text a
        // single one would escape the closing quote, and two in a row would be read as one.
        if (c == '\\' || c == '\'')
            *out++ = '\\';
        *out++ = c;
    }
    *out++ = '\'';
    return out;
}
