// Does nothing: what starting and ending a statically linked C++ program
// costs, for bench_startup to measure the render tool against.
int main() {
  return 0;
}
