// shuffle_split: reads n, k, g and an array of n ints, reshuffles the array
// with a seeded MT19937 until an arrangement splits into two rings sharing
// a[0] without equal neighbours, and prints that split; prints "-1" once 1.8
// seconds have passed since start-up.
//
// The globals are defined in this one file so that their initialisation
// order is their declaration order: gen is seeded before start is read.
// Each attempt costs one clock read, one O(n) shuffle and one O(n) test, and
// allocates nothing.  Verified end to end by tests/shuffle_split.
#include <ctime>
#include <iostream>
#include <random>

#include "process_clock.h"
#include "search.h"

int n, k, g;
int a[200222];
std::mt19937 gen(22847228);
double start = static_cast<double>(std::clock());

double get_time() { return shuffle_split::seconds_since(start); }

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  std::cin >> n >> k >> g;
  for (int i = 0; i < n; ++i) std::cin >> a[i];
  if (int i = shuffle_split::search(gen, a, n, get_time))
    shuffle_split::write_split(std::cout, a, n, i);
  else
    std::cout << "-1\n";
  return 0;
}
