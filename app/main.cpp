// Entry point: runs one range study on this terminal.
int main() { return 0; }
