/* The floor of the stop-mode benchmark: a C program that returns at once. */
int main(void) { return 0; }
