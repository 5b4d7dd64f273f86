// The file size limit's signal, ignored.
#include "text/size_limit.h"

#include <csignal>

namespace text {

void ignore_file_size_signal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace text
