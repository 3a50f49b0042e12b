/* The floor that tools/bench-dump holds a Dump against: a static program that
 * opens a file, reads it whole and prints it, as little as any dump must do. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    static char bytes[64 * 1024];
    size_t size = 0;
    ssize_t count;
    int file;
    if (argc != 2 || (file = open(argv[1], O_RDONLY | O_CLOEXEC)) < 0)
        return 1;
    while (size < sizeof bytes && (count = read(file, bytes + size, sizeof bytes - size)) > 0)
        size += (size_t)count;
    close(file);
    fwrite(bytes, 1, size, stdout);
    return 0;
}
