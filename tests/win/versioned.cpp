// Carries the version resource of versioned.rc and does nothing else.
int main()
{
    return 0;
}
