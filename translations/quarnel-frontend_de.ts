<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ApplyEdits</name>
    <message>
        <source>Applied 1 edit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applied %1 edits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This firmware does not carry the file&apos;s media code %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This firmware does not carry %1 of the file&apos;s media codes: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This firmware does not carry %1 of the file&apos;s media codes, among them %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackendRun</name>
    <message>
        <source>Could not start %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no %1 in the program directory %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To try the program with the demonstration back end, which changes no firmware, copy %1 and %2 from its folder %3 into %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A path holds a line break or a double quote, which %1 cannot receive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ended with exit status %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ended without running %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not end the earlier run of %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some of its processes are still running.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CodeLabelModel</name>
    <message>
        <source>changed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Chooses which write speeds each media code of a disc writer firmware allows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A firmware image to load at start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give at most one firmware image.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditsFile</name>
    <message>
        <source>Could not apply the edits in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 is not a line that Patch writes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file ends after line %1, before the line &quot;1;&quot; that Patch writes last.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than any that Patch writes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareAnalysis</name>
    <message>
        <source>Could not delete %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>Could not open %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Select File to Patch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media codes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore loaded speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore &amp;all loaded speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Patch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmwares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Output File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputPath</name>
    <message>
        <source>The patched firmware cannot be written to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is one of the program&apos;s own files. Choose another output file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatchConfig</name>
    <message>
        <source>Could not write %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The media code &quot;%1&quot; holds a line break, which would break the lines of the file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgramDir</name>
    <message>
        <source>The system does not tell where the program&apos;s executable is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name of its folder is not valid in the system&apos;s encoding (UTF-8), so the program cannot address it:
%1
Move the program to a folder with another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program directory cannot be used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not make the program directory %1 current.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReplaceFile</name>
    <message>
        <source>The existing file is not writable.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>Click &apos;Load&apos; to select a firmware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for media code analysis...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analysis could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analysis failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The analyzer was ended before it wrote %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The analyzer ended without writing %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The analyzer ended with exit status %1 and wrote no %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media code table could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 (%n codes)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The patcher was ended before it finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The patcher ended with exit status %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The patcher ended, but %1 is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patched firmware written to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patch failed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableReader</name>
    <message>
        <source>Could not open %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds %2 media codes; at most %3 are supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file became shorter while it was read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ends in an incomplete record of %2 bytes; it was ignored.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
