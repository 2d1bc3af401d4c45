// The table map's read and first paint against raw baselines.

int main()
{
    return 0;
}
