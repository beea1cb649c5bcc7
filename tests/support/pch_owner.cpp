// The program that owns the test programs' precompiled headers; it does nothing.
int main() { return 0; }
