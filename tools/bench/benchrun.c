/* Times commands against each other, for tools/bench-dump and
 * tools/bench-inspect:
 *
 *   benchrun [-r ROUNDS] [-w WARMUPS] [-i INPUTS] [-p A/B]... -- \
 *            LABEL PROGRAM [ARG...] [:: LABEL PROGRAM [ARG...]]...
 *
 * A round runs every command once, or, with -i, once for each line of the
 * file INPUTS, an argument "{}" standing for the line. The commands take
 * turns: the order rotates from one input to the next and from one round to
 * the next, so that a change of machine load hits all alike. Only the command
 * is timed, from posix_spawn to its wait4, and its peak memory is its own
 * (wait4's ru_maxrss), which counts the harness's memory that the child shares
 * until its exec: the harness is small, and says how much. Standard input,
 * output and error are /dev/null.
 *
 * Prints for each command the median of its round totals, their quartiles and
 * extremes, its peak memory, and the user and system time and minor page
 * faults of one of its processes on average; for each pair A/B (default: every command
 * against the first) the ratio of the two totals in each round, as median and
 * extremes. WARMUPS rounds (default 1) run first and are not counted. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct command {
    const char* label;
    char** argv;        /* the arguments as given, "{}" included */
    int argc;
    char* program;      /* the program's path, found on PATH before any timing */
    double* totals;     /* seconds, one for each counted round */
    long peakKib;       /* the largest ru_maxrss of its processes */
    long failures;      /* processes that did not exit with 0 */
    long processes;     /* counted processes, and their usage summed: */
    double userSeconds, systemSeconds;
    long minorFaults;
    long signalled;     /* processes that a signal ended */
};

struct pair {
    int first, second;
};

static void Fail(const char* message)
{
    fprintf(stderr, "benchrun: %s\n", message);
    exit(2);
}

static void* Allocate(size_t size)
{
    void* memory = calloc(1, size);
    if (memory == NULL)
        Fail("out of memory");
    return memory;
}

/* The program as execve wants it: a name without a slash is looked up on PATH. */
static char* FindProgram(const char* name)
{
    if (strchr(name, '/') != NULL)
        return strdup(name);
    const char* path = getenv("PATH");
    if (path == NULL)
        path = "/usr/bin:/bin";
    for (const char* start = path;; ++start) {
        const char* end = strchr(start, ':');
        size_t length = end != NULL ? (size_t)(end - start) : strlen(start);
        char* candidate = Allocate(length + strlen(name) + 2);
        memcpy(candidate, start, length);
        candidate[length] = '/';
        strcpy(candidate + length + 1, name);
        if (access(candidate, X_OK) == 0)
            return candidate;
        free(candidate);
        if (end == NULL)
            break;
        start = end;
    }
    fprintf(stderr, "benchrun: %s: not found on PATH\n", name);
    exit(2);
}

/* The lines of a file, without their line breaks; empty lines are skipped. */
static char** ReadLines(const char* name, size_t* count)
{
    FILE* file = fopen(name, "r");
    if (file == NULL)
        Fail("cannot open the inputs file");
    size_t capacity = 64;
    char** lines = Allocate(capacity * sizeof *lines);
    char* line = NULL;
    size_t lineCapacity = 0;
    ssize_t length;
    *count = 0;
    while ((length = getline(&line, &lineCapacity, file)) >= 0) {
        if (length > 0 && line[length - 1] == '\n')
            line[--length] = 0;
        if (length == 0)
            continue;
        if (*count == capacity) {
            capacity *= 2;
            lines = realloc(lines, capacity * sizeof *lines);
            if (lines == NULL)
                Fail("out of memory");
        }
        lines[(*count)++] = strdup(line);
    }
    free(line);
    fclose(file);
    if (*count == 0)
        Fail("the inputs file holds no line");
    return lines;
}

static double Seconds(const struct timespec* from, const struct timespec* to)
{
    return (double)(to->tv_sec - from->tv_sec) + (double)(to->tv_nsec - from->tv_nsec) / 1e9;
}

/* Runs the command once (with `input` for "{}"); gives the seconds it took. */
static double RunOnce(struct command* command, const char* input, const posix_spawn_file_actions_t* actions)
{
    char* argv[command->argc + 1];
    for (int index = 0; index < command->argc; ++index)
        argv[index] = strcmp(command->argv[index], "{}") == 0 && input != NULL ? (char*)input : command->argv[index];
    argv[command->argc] = NULL;

    struct timespec start, end;
    struct rusage usage;
    int status;
    pid_t child;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int error = posix_spawn(&child, command->program, actions, NULL, argv, environ);
    if (error != 0) {
        fprintf(stderr, "benchrun: %s: %s\n", command->program, strerror(error));
        exit(2);
    }
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            Fail("wait4 failed");
    }
    clock_gettime(CLOCK_MONOTONIC, &end);

    ++command->processes;
    command->userSeconds += (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6;
    command->systemSeconds += (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6;
    command->minorFaults += usage.ru_minflt;
    if (usage.ru_maxrss > command->peakKib)
        command->peakKib = usage.ru_maxrss;
    if (WIFSIGNALED(status))
        ++command->signalled;
    else if (WEXITSTATUS(status) != 0)
        ++command->failures;
    return Seconds(&start, &end);
}

/* What the harness holds in memory now (/proc/self/statm). */
static long ResidentKib(void)
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == NULL)
        return -1;
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    fclose(statm);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

static int CompareDoubles(const void* left, const void* right)
{
    double a = *(const double*)left, b = *(const double*)right;
    return (a > b) - (a < b);
}

/* The value at fraction `at` (0 to 1) of sorted values, between neighbours. */
static double Quantile(const double* sorted, int count, double at)
{
    double position = at * (count - 1);
    int below = (int)position;
    if (below + 1 >= count)
        return sorted[count - 1];
    return sorted[below] + (position - below) * (sorted[below + 1] - sorted[below]);
}

static void Sort(double* values, const double* from, int count)
{
    memcpy(values, from, (size_t)count * sizeof *values);
    qsort(values, (size_t)count, sizeof *values, CompareDoubles);
}

static void PrintCommands(struct command* commands, int count, int rounds)
{
    double sorted[rounds];
    printf("%-18s %11s %11s %11s %11s %11s %10s %9s %9s %7s\n", "command", "median ms", "min", "q1", "q3", "max",
           "peak KiB", "user us", "sys us", "faults");
    for (int index = 0; index < count; ++index) {
        struct command* command = &commands[index];
        Sort(sorted, command->totals, rounds);
        double processes = command->processes != 0 ? (double)command->processes : 1;
        printf("%-18s %11.2f %11.2f %11.2f %11.2f %11.2f %10ld %9.0f %9.0f %7.0f", command->label,
               1e3 * Quantile(sorted, rounds, 0.5), 1e3 * sorted[0], 1e3 * Quantile(sorted, rounds, 0.25),
               1e3 * Quantile(sorted, rounds, 0.75), 1e3 * sorted[rounds - 1], command->peakKib,
               1e6 * command->userSeconds / processes, 1e6 * command->systemSeconds / processes,
               (double)command->minorFaults / processes);
        if (command->failures != 0)
            printf("   (%ld runs exited nonzero)", command->failures);
        if (command->signalled != 0)
            printf("   (%ld runs ended by a signal)", command->signalled);
        printf("\n");
    }
}

static void PrintPairs(const struct command* commands, const struct pair* pairs, int count, int rounds)
{
    double ratios[rounds];
    printf("%-37s %8s %8s %8s\n", "ratio, round by round", "median", "min", "max");
    for (int index = 0; index < count; ++index) {
        const struct command* first = &commands[pairs[index].first];
        const struct command* second = &commands[pairs[index].second];
        for (int round = 0; round < rounds; ++round)
            ratios[round] = first->totals[round] / second->totals[round];
        qsort(ratios, (size_t)rounds, sizeof *ratios, CompareDoubles);
        char name[64];
        snprintf(name, sizeof name, "%s / %s", first->label, second->label);
        printf("%-37s %7.3fx %7.3fx %7.3fx\n", name, Quantile(ratios, rounds, 0.5), ratios[0], ratios[rounds - 1]);
    }
}

static int FindLabel(const struct command* commands, int count, const char* label, size_t length)
{
    for (int index = 0; index < count; ++index) {
        if (strlen(commands[index].label) == length && strncmp(commands[index].label, label, length) == 0)
            return index;
    }
    Fail("a pair names a command that is not given");
    return -1;
}

static void Usage(void)
{
    Fail("usage: benchrun [-r ROUNDS] [-w WARMUPS] [-i INPUTS] [-p A/B]... -- LABEL PROGRAM [ARG...] "
         "[:: LABEL PROGRAM [ARG...]]...");
}

int main(int argc, char** argv)
{
    int rounds = 11, warmups = 1;
    const char* inputsFile = NULL;
    const char* pairNames[64];
    int pairCount = 0;
    int option;
    while ((option = getopt(argc, argv, "r:w:i:p:")) != -1) {
        switch (option) {
        case 'r':
            rounds = atoi(optarg);
            break;
        case 'w':
            warmups = atoi(optarg);
            break;
        case 'i':
            inputsFile = optarg;
            break;
        case 'p':
            if (pairCount == (int)(sizeof pairNames / sizeof *pairNames))
                Fail("too many pairs");
            pairNames[pairCount++] = optarg;
            break;
        default:
            Usage();
        }
    }
    if (rounds < 1 || warmups < 0 || optind >= argc)
        Usage();

    /* The commands, separated by "::". */
    struct command* commands = Allocate((size_t)argc * sizeof *commands);
    int count = 0;
    for (int index = optind; index < argc;) {
        int end = index;
        while (end < argc && strcmp(argv[end], "::") != 0)
            ++end;
        if (end - index < 2)
            Usage();
        struct command* command = &commands[count++];
        command->label = argv[index];
        command->argv = &argv[index + 1];
        command->argc = end - index - 1;
        command->program = FindProgram(command->argv[0]);
        command->totals = Allocate((size_t)rounds * sizeof *command->totals);
        index = end + 1;
    }

    struct pair pairs[64];
    for (int index = 0; index < pairCount; ++index) {
        const char* slash = strchr(pairNames[index], '/');
        if (slash == NULL)
            Usage();
        pairs[index].first = FindLabel(commands, count, pairNames[index], (size_t)(slash - pairNames[index]));
        pairs[index].second = FindLabel(commands, count, slash + 1, strlen(slash + 1));
    }
    if (pairCount == 0) {
        for (int index = 1; index < count && pairCount < 64; ++index)
            pairs[pairCount++] = (struct pair){index, 0};
    }

    size_t inputCount = 1;
    char** inputs = NULL;
    if (inputsFile != NULL)
        inputs = ReadLines(inputsFile, &inputCount);

    /* /dev/null for the children's standard streams; the parent's own copy
     * closes at their exec. */
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        Fail("cannot open /dev/null");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream = 0; stream <= 2; ++stream)
        posix_spawn_file_actions_adddup2(&actions, null, stream);

    double* sums = Allocate((size_t)count * sizeof *sums);
    long ownKib = ResidentKib();
    for (int round = -warmups; round < rounds; ++round) {
        memset(sums, 0, (size_t)count * sizeof *sums);
        if (round == 0) {
            for (int index = 0; index < count; ++index)
            {
                commands[index].failures = commands[index].signalled = commands[index].processes = 0;
                commands[index].userSeconds = commands[index].systemSeconds = 0;
                commands[index].minorFaults = 0;
            }
        }
        for (size_t input = 0; input < inputCount; ++input) {
            size_t turn = (size_t)(round + warmups) * inputCount + input;
            for (int step = 0; step < count; ++step) {
                int index = (int)((turn + (size_t)step) % (size_t)count);
                sums[index] += RunOnce(&commands[index], inputs != NULL ? inputs[input] : NULL, &actions);
            }
        }
        if (round >= 0) {
            for (int index = 0; index < count; ++index)
                commands[index].totals[round] = sums[index];
        }
    }

    printf("rounds: %d (after %d not counted), processes a command a round: %zu\n", rounds, warmups, inputCount);
    printf("memory of the harness: %ld KiB (until its exec, a child shares it, and its peak counts it)\n", ownKib);
    PrintCommands(commands, count, rounds);
    if (count > 1)
        PrintPairs(commands, pairs, pairCount, rounds);
    return 0;
}
