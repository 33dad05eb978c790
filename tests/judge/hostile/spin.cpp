// Spins for ever: ended by the processor-time limit, whatever it is.
int main() {
  for (volatile unsigned long i = 0;; i++) {
  }
}
