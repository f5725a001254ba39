object frmConstMemoryDump: TfrmConstMemoryDump
  Left = 0
  Top = 0
  Caption = '111'
  ClientHeight = 521
  ClientWidth = 857
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Memo1: TRichEdit
    Left = 8
    Top = 8
    Width = 577
    Height = 485
    Anchors = [akLeft, akTop, akRight, akBottom]
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Courier'
    Font.Style = []
    ParentFont = False
    PlainText = True
    ReadOnly = True
    ScrollBars = ssVertical
    WordWrap = False
    TabOrder = 0
  end
  object AdvGlowButton1: TAdvGlowButton
    Left = 596
    Top = 8
    Width = 253
    Height = 25
    Anchors = [akTop, akRight]
    Caption = '#86 Запись констант во внешний ЕЕПРОМ'
    TabOrder = 1
    OnClick = AdvGlowButton1Click
  end
  object AdvGlowButton2: TAdvGlowButton
    Left = 596
    Top = 40
    Width = 253
    Height = 25
    Anchors = [akTop, akRight]
    Caption = '#86 Чтение констант из внешнего ЕЕПРОМ'
    TabOrder = 2
    OnClick = AdvGlowButton2Click
  end
  object AdvGlowButton3: TAdvGlowButton
    Left = 596
    Top = 84
    Width = 253
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Очистить'
    TabOrder = 3
    OnClick = AdvGlowButton3Click
  end
  object AdvGlowButton4: TAdvGlowButton
    Left = 596
    Top = 116
    Width = 253
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Сохранить в файл'
    TabOrder = 4
    OnClick = AdvGlowButton4Click
  end
  object AdvGlowButton5: TAdvGlowButton
    Left = 596
    Top = 148
    Width = 253
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Прочитать из файла'
    TabOrder = 5
  end
  object AdvGlowButton6: TAdvGlowButton
    Left = 596
    Top = 180
    Width = 253
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Сгенерировать файл'
    TabOrder = 6
  end
  object pbWriteReadProcess: TAdvProgressBar
    Left = 0
    Top = 501
    Width = 857
    Height = 20
    Align = alBottom
    Max = 106
    Visible = False
  end
  object OpenBinFileDialog: TOpenDialog
    Filter = '*.bin'
  end
  object SaveBinFileDialog: TSaveDialog
    Filter = '*.bin'
  end
end
