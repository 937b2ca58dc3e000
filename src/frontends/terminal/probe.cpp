#include "frontends/terminal/probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "frontends/terminal/escape_grammar.h"
#include "platform/write_all.h"

namespace polyreg {
namespace {

constexpr char kEsc = static_cast<char>(escape::kEsc);

// The replies of every terminal known fit in a few hundred bytes; a terminal
// that sends more while the probe waits is not read further by it, so that
// parsing what came again at every read stays short.
constexpr std::size_t kMostProbeBytes = 64 << 10;

// An escape sequence found in the input: a CSI (introducer '[') with its
// parameter and intermediate bytes and final byte, or a string (DCS 'P',
// APC '_', OSC ']') with its body.
struct Sequence {
  char introducer = 0;
  std::string_view parameters;  // the body of a string
  std::string_view intermediates;
  char final = 0;
  std::size_t length = 0;  // of the whole sequence
};

enum class Scan : std::uint8_t {
  Complete,
  Incomplete,  // may still be completed by bytes not read yet
  Other,       // no CSI or string: a key (or a broken sequence) for the decoder
};

std::uint8_t Byte(char c) {
  return static_cast<std::uint8_t>(c);
}

Scan ScanCsi(std::string_view input, std::size_t at, Sequence& sequence) {
  std::size_t i = at + 2;
  while (i < input.size() && escape::IsParameterByte(Byte(input[i]))) {
    ++i;
  }
  const std::size_t parametersEnd = i;
  while (i < input.size() && escape::IsIntermediateByte(Byte(input[i]))) {
    ++i;
  }
  if (i >= input.size()) {
    return Scan::Incomplete;
  }
  if (!escape::IsFinalByte(Byte(input[i]))) {
    return Scan::Other;
  }
  sequence.parameters = input.substr(at + 2, parametersEnd - at - 2);
  sequence.intermediates = input.substr(parametersEnd, i - parametersEnd);
  sequence.final = input[i];
  sequence.length = i + 1 - at;
  return Scan::Complete;
}

// A string ends with ST (ESC \), an OSC also with BEL.
Scan ScanString(std::string_view input, std::size_t at, Sequence& sequence) {
  for (std::size_t i = at + 2; i < input.size(); ++i) {
    const bool bell = Byte(input[i]) == escape::kBel && sequence.introducer == ']';
    if (input[i] != kEsc && !bell) {
      continue;
    }
    if (!bell && i + 1 >= input.size()) {
      return Scan::Incomplete;
    }
    if (!bell && Byte(input[i + 1]) != escape::kStringTerminator) {
      return Scan::Other;
    }
    sequence.parameters = input.substr(at + 2, i - at - 2);
    sequence.length = i + (bell ? 1 : 2) - at;
    return Scan::Complete;
  }
  return Scan::Incomplete;
}

Scan ScanSequence(std::string_view input, std::size_t at, Sequence& sequence) {
  if (at + 1 >= input.size()) {
    return Scan::Incomplete;
  }
  sequence.introducer = input[at + 1];
  switch (sequence.introducer) {
    case escape::kCsiIntroducer:
      return ScanCsi(input, at, sequence);
    // Replies come as DCS, APC and OSC strings; any other string is left to
    // the key decoder, which swallows it.
    case 'P':
    case '_':
    case ']':
      return ScanString(input, at, sequence);
    default:
      return Scan::Other;
  }
}

// The numbers of a parameter string "63;1;2", an empty field as 0.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers(1, 0);
  for (const char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 99999);
    }
  }
  return numbers;
}

void TakePrivateReply(const Sequence& reply, TerminalCapabilities& capabilities) {
  const std::vector<int> n = Numbers(reply.parameters.substr(1));
  switch (reply.final) {
    case 'c':
      capabilities.answered = true;
      // The first number is the terminal's class, the others its attributes.
      capabilities.sixel = std::find(n.begin() + 1, n.end(), 4) != n.end();
      break;
    case 'u':
      capabilities.kittyKeyboard = true;
      break;
    case 'y':
      if (reply.intermediates == "$" && n.size() >= 2 && n[0] == 2026) {
        capabilities.synchronizedOutput = n[1] == 1 || n[1] == 2;
      }
      break;
    case 'S':
      if (n.size() >= 3 && n[1] == 0 && n[0] == 1) {
        capabilities.colourRegisters = n[2];
      } else if (n.size() >= 4 && n[1] == 0 && n[0] == 2) {
        capabilities.sixelGeometry = {n[2], n[3]};
      }
      break;
    default:
      break;
  }
}

// True if the CSI is a reply to a query (keys have no private marker and
// never end in 't').
bool TakeCsiReply(const Sequence& reply, TerminalCapabilities& capabilities) {
  const std::string_view p = reply.parameters;
  if (!p.empty() && escape::IsPrivateMarker(Byte(p[0]))) {
    if (p[0] == '?') {
      TakePrivateReply(reply, capabilities);
    }
    return true;
  }
  if (reply.final != 't' || !reply.intermediates.empty()) {
    return false;
  }
  const std::vector<int> n = Numbers(p);
  if (n.size() >= 3 && n[0] == 6) {
    capabilities.cell = {n[2], n[1]};
  } else if (n.size() >= 3 && n[0] == 4) {
    capabilities.textArea = {n[2], n[1]};
  }
  return true;
}

void TakeStringReply(const Sequence& reply, TerminalCapabilities& capabilities) {
  const std::string_view body = reply.parameters;
  if (reply.introducer == 'P' && body.starts_with(">|")) {
    capabilities.version = std::string(body.substr(2));
  } else if (reply.introducer == 'P' && body.starts_with("1$r") && body.ends_with(" q")) {
    capabilities.cursorStyle = Numbers(body.substr(3, body.size() - 5))[0];
  } else if (reply.introducer == 'P' && body.starts_with("1$r") && body.ends_with('m')) {
    // 38;2;1;2;3 as the terminal writes it back: "38:2:1:2:3", "38:2::1:2:3".
    capabilities.directColour = body.find("38") != std::string_view::npos &&
                                (body.ends_with(":1:2:3m") || body.ends_with(";1;2;3m"));
  } else if (reply.introducer == '_' && body.starts_with('G')) {
    const std::size_t semicolon = body.find(';');
    const std::string_view keys = body.substr(1, semicolon - 1);
    const bool ours = keys == "i=31" || keys.starts_with("i=31,");
    capabilities.kittyGraphics =
        capabilities.kittyGraphics ||
        (ours && semicolon != std::string_view::npos && body.substr(semicolon + 1) == "OK");
  }
}

}  // namespace

ProbeReplies ParseProbeReplies(std::string_view input) {
  ProbeReplies replies;
  std::size_t at = 0;
  while (at < input.size() && !replies.complete) {
    Sequence sequence;
    if (input[at] != kEsc || ScanSequence(input, at, sequence) != Scan::Complete) {
      replies.keys.push_back(input[at++]);
      continue;
    }
    const std::string_view whole = input.substr(at, sequence.length);
    at += sequence.length;
    if (Byte(sequence.introducer) != escape::kCsiIntroducer) {
      TakeStringReply(sequence, replies.capabilities);
    } else if (!TakeCsiReply(sequence, replies.capabilities)) {
      replies.keys += whole;
    }
    replies.complete = replies.capabilities.answered;
  }
  replies.keys += input.substr(at);  // typed after the last reply
  return replies;
}

std::chrono::milliseconds ProbeTimeLimit() {
  const bool ssh = std::getenv("SSH_TTY") != nullptr || std::getenv("SSH_CONNECTION") != nullptr;
  return std::chrono::milliseconds(ssh ? 1500 : 300);
}

std::string ProbeQuery(ProbeQuestions questions) {
  std::string query = "\x1b[>0q";
  if (questions.graphics) {
    query += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  }
  query += "\x1b[?u\x1b[?2026$p";
  if (questions.pixelSizes) {
    query += "\x1b[?1;1;0S\x1b[?2;1;0S\x1b[16t\x1b[14t";
  }
  return query + "\x1bP$q q\x1b\\\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1b[c";
}

ProbeReplies ProbeTerminal(int inputFd, int outputFd, std::string_view query,
                           std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  if (WriteAll(outputFd, query) != 0) {
    return {};
  }
  const auto deadline = Clock::now() + limit;
  std::string input;
  ProbeReplies replies;
  for (auto now = Clock::now(); now < deadline && !replies.complete; now = Clock::now()) {
    pollfd fd{inputFd, POLLIN, 0};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) {
      continue;
    }
    if ((fd.revents & POLLIN) == 0) {
      break;  // hung up: the frontend learns it at its first read
    }
    std::array<char, 1024> bytes{};
    const ssize_t count = read(inputFd, bytes.data(), bytes.size());
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
      break;
    }
    if (count > 0) {
      input.append(bytes.data(), static_cast<std::size_t>(count));
      replies = ParseProbeReplies(input);
    }
    if (input.size() >= kMostProbeBytes) {
      break;  // no terminal answers at such length: the rest is read as keys
    }
  }
  return replies.complete ? replies : ParseProbeReplies(input);
}

}  // namespace polyreg
