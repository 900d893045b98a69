// Runs each library's check in turn; each prints its own lines.
void CheckSorption();
void CheckPorometry();

int main() {
    CheckSorption();
    CheckPorometry();
    return 0;
}
