// Runs each library's check in turn; each prints its own lines.
void CheckSorption();

int main() {
    CheckSorption();
    return 0;
}
