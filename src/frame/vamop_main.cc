/*
 * Prints one version line to standard output and returns 0.
 */
#include <cstdio>

int main() {
  std::puts("VAMO 3.0");
  return 0;
}
