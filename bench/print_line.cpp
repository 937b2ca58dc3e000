// The smallest C++ program that prints a line: what polyreg --version is
// compared with by bench/startup.sh.
#include <iostream>

int main() {
  std::cout << "polyreg 0.1.0\n";
}
