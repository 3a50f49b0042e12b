/* The floor that tools/bench-inspect holds an Inspect against: a walk of the
 * trees it is given that reads every regular file whole, as little as any
 * walk that looks at every file must do.
 *
 *   inspect-floor [-j THREADS] FOLDER...
 *
 * Folders are entered with openat(O_DIRECTORY | O_NOFOLLOW) and read with
 * getdents64; files are opened with openat and read to their end. With one
 * thread (the default) the walk runs in the main thread; with more, the
 * threads take folders from one shared list, each reading the files of its
 * folder into its own buffer. Prints the number of files and bytes read. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* What getdents64 fills in, as the kernel lays it out. */
struct linux_dirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

/* The folders still to read: descriptors, and how many threads read one now. */
static struct {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    int* folders;
    size_t count, capacity;
    int busy;
} pending = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, NULL, 0, 0, 0};

struct totals {
    unsigned long long files, bytes;
};

static void Push(int folder)
{
    pthread_mutex_lock(&pending.lock);
    if (pending.count == pending.capacity) {
        pending.capacity = pending.capacity != 0 ? 2 * pending.capacity : 256;
        pending.folders = realloc(pending.folders, pending.capacity * sizeof *pending.folders);
        if (pending.folders == NULL) {
            perror("inspect-floor");
            exit(2);
        }
    }
    pending.folders[pending.count++] = folder;
    pthread_cond_signal(&pending.changed);
    pthread_mutex_unlock(&pending.lock);
}

/* The next folder to read, or -1 when none is left and none is being read. */
static int Take(void)
{
    pthread_mutex_lock(&pending.lock);
    while (pending.count == 0 && pending.busy != 0)
        pthread_cond_wait(&pending.changed, &pending.lock);
    int folder = -1;
    if (pending.count != 0) {
        folder = pending.folders[--pending.count];
        ++pending.busy;
    } else {
        pthread_cond_broadcast(&pending.changed);
    }
    pthread_mutex_unlock(&pending.lock);
    return folder;
}

static void Done(void)
{
    pthread_mutex_lock(&pending.lock);
    if (--pending.busy == 0 && pending.count == 0)
        pthread_cond_broadcast(&pending.changed);
    pthread_mutex_unlock(&pending.lock);
}

static void ReadFile(int folder, const char* name, char* buffer, size_t capacity, struct totals* totals)
{
    int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return;
    ssize_t count;
    while ((count = read(file, buffer, capacity)) > 0)
        totals->bytes += (unsigned long long)count;
    ++totals->files;
    close(file);
}

/* Reads one folder: its files whole, its folders onto the list. */
static void ReadFolder(int folder, char* buffer, size_t capacity, struct totals* totals)
{
    char entries[64 * 1024];
    long length;
    while ((length = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0) {
        for (long offset = 0; offset < length;) {
            const struct linux_dirent64* entry = (const struct linux_dirent64*)(entries + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status;
                if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                int child = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0)
                    Push(child);
            } else if (type == DT_REG) {
                ReadFile(folder, name, buffer, capacity, totals);
            }
        }
    }
    close(folder);
}

static void* Walk(void* result)
{
    static const size_t capacity = 1 << 20;
    char* buffer = malloc(capacity);
    if (buffer == NULL) {
        perror("inspect-floor");
        exit(2);
    }
    for (int folder; (folder = Take()) >= 0; Done())
        ReadFolder(folder, buffer, capacity, result);
    free(buffer);
    return NULL;
}

int main(int argc, char** argv)
{
    int threads = 1;
    int option;
    while ((option = getopt(argc, argv, "j:")) != -1) {
        if (option != 'j' || (threads = atoi(optarg)) < 1) {
            fprintf(stderr, "usage: inspect-floor [-j THREADS] FOLDER...\n");
            return 2;
        }
    }
    /* Every pending folder holds a descriptor. */
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    for (int index = optind; index < argc; ++index) {
        int folder = open(argv[index], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            perror(argv[index]);
            return 1;
        }
        Push(folder);
    }

    struct totals* totals = calloc((size_t)threads, sizeof *totals);
    pthread_t* workers = calloc((size_t)threads, sizeof *workers);
    if (totals == NULL || workers == NULL) {
        perror("inspect-floor");
        return 2;
    }
    for (int index = 1; index < threads; ++index) {
        if (pthread_create(&workers[index], NULL, Walk, &totals[index]) != 0) {
            perror("inspect-floor");
            return 2;
        }
    }
    Walk(&totals[0]);
    struct totals sum = {0, 0};
    for (int index = 0; index < threads; ++index) {
        if (index != 0)
            pthread_join(workers[index], NULL);
        sum.files += totals[index].files;
        sum.bytes += totals[index].bytes;
    }
    printf("%llu files, %llu bytes\n", sum.files, sum.bytes);
    return 0;
}
