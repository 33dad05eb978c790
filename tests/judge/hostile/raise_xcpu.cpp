// Raises SIGXCPU at once, long before any limit.
#include <csignal>
int main() { std::raise(SIGXCPU); }
