/*
 * Forks two children that wait on a pipe until both exist, then gathers their exit codes.
 */
#include "DueProcessi.h"

#include <sys/wait.h>
#include <unistd.h>

bool InDueProcessi(const std::function<bool(int)> &lavoro) {
    int via[2];
    if (::pipe(via) != 0)
        return false;
    pid_t figli[2];
    for (int k = 0; k < 2; ++k) {
        figli[k] = ::fork();
        if (figli[k] == 0) {
            ::close(via[1]);
            char c;
            if (::read(via[0], &c, 1) < 0) // both start together
                ::_exit(1);
            ::_exit(lavoro(k) ? 0 : 1);
        }
    }
    ::close(via[0]);
    bool riuscito = ::write(via[1], "vv", 2) == 2;
    ::close(via[1]);
    // Both children are waited for even when the first failed, so none stays a zombie; one killed
    // by a signal counts as failure.
    for (pid_t figlio : figli) {
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        riuscito = riuscito && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    }
    return riuscito;
}
