// polyreg-cli.js: the session's redirected face under node, as `polyreg <
// keys > transcript` runs natively: the keys are the bytes of standard input,
// the transcript goes to standard output, problems to standard error, and the
// exit status is the program's. It takes no arguments. The keys come from a
// file or a pipe: node reads a terminal only line by line, with its own echo,
// which is no keyboard of the program's.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "frontends/redirected/transcript_frontend.h"
#include "program/messages.h"
#include "program/session.h"

// Whether a stream is a terminal, as node knows it: the C library's isatty
// says so of every stream under node, and the transcript frontend asks it.
EM_JS(int, NodeStreamIsTerminal, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });

extern "C" int isatty(int fd) {
  return NodeStreamIsTerminal(fd);
}

// node's own mask for new files: the browser build's C library starts with
// one that takes every permission away.
EM_JS(int, NodeUmask, (), { return process.umask(); });

int main(int argc, char** /*argv*/) {
  umask(static_cast<mode_t>(NodeUmask()));
  if (argc > 1 || isatty(STDIN_FILENO) == 1) {
    std::fputs("usage: node polyreg-cli.js < KEYS > TRANSCRIPT (the keys from a file or a pipe)\n",
               stderr);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  polyreg::TranscriptFrontend frontend(STDIN_FILENO, STDOUT_FILENO);
  polyreg::SessionPlan plan;
  plan.flags = {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  plan.sayProblem = polyreg::SayProblem;
  polyreg::Session session(frontend, std::move(plan));
  return session.Run();
}
