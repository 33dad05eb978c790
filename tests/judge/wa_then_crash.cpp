// Wrong on the walkthrough (n = 3), dies of a signal on any other test: its
// verdict is WA by the first failing test, RTE over all tests.
#include <cstdio>
#include <cstdlib>
int main() {
  int n = 0;
  if (std::scanf("%d", &n) != 1 || n != 3) std::abort();
  std::printf("2\n3\n");
}
