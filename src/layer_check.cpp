// The program of the layer link checks: it does nothing, and exists so that
// one layer's library can be linked whole against the layers below it.
int main()
{
    return 0;
}
