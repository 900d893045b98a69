// Runs each library's check in turn; each prints its own lines.
void CheckSorption();
void CheckPorometry();
void CheckPulsechem();

int main() {
    CheckSorption();
    CheckPorometry();
    CheckPulsechem();
    return 0;
}
