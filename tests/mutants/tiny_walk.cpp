// A small right solution of the query task for the mutants test: one
// labelling of the components per operation, copied from the state it
// continues; a query scans the labels in vertex order.
#include <iostream>
#include <vector>

int main() {
  int n, q, group;
  std::cin >> n >> q >> group;
  std::vector<std::vector<int>> label(q + 1, std::vector<int>(n));
  for (int v = 0; v < n; v++) label[0][v] = v;
  for (int i = 1; i <= q; i++) {
    int code, x;
    std::cin >> code >> x;
    label[i] = label[i - 1];
    if (code == 1) {
      int k;
      std::cin >> k;
      int found = -1;
      for (int v = 0; v < n; v++)
        if (label[i][v] == label[i][x - 1] && --k == 0) {
          found = v + 1;
          break;
        }
      std::cout << found << '\n';
    } else if (code == 2) {
      int y;
      std::cin >> y;
      const int from = label[i][y - 1], to = label[i][x - 1];
      for (int v = 0; v < n; v++)
        if (label[i][v] == from) label[i][v] = to;
    } else {
      // A return to an operation not yet reached selects the initial state.
      label[i] = x < i ? label[x] : label[0];
    }
  }
}
